// The label loop. The end of the input is tested only between labels: a file
// that ends inside one is met by ReadLabel.
#include "phases/label_conversion.h"

#include "convert/record_header_builder.h"
#include "convert/zip_field_finder.h"
#include "phases/label_reader.h"
#include "phases/record_output.h"

namespace lbcv {

void ConvertLabels(ProgramState& state) {
  state.LabelCount = 0;
  state.InputLineCount = 0;
  while (!state.Channels.AtEnd(ChannelTable::kInputChannel)) {
    ReadLabel(state);
    if (state.EndOfLabels) {
      state.Console.PlaceCursor(12, 40);
      state.Console.PrintText("End of Label Information");
      state.Console.EndLine();
      return;
    }
    FindZipField(state.LabelLines, state.ZipField);
    // Every label starts from the blank header: character 30, "0", blanks.
    SetBlankRecordHeader(state.RecordHeader);
    BuildRecordHeader(state.RecordHeader, state.ZipField, state.LabelCount, state.LabelLines[1]);
    WriteRecord(state);
  }
}

}  // namespace lbcv
