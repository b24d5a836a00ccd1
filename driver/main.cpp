// lbcv: converts a label print file into a label record file for tape.
int main() { return 0; }
