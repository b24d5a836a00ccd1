#!/usr/bin/env bash
# The mutation check: small faults planted in the program, one at a time, each of
# which some test must catch. For each row of the table below it changes one text
# of one file in a scratch copy of the tree (build-mutate/tree), builds it
# incrementally (build-mutate/build, RelWithDebInfo, warnings not errors: a fault
# that only warns must still reach the tests), runs the tests the row names, and
# restores the file. It lists each fault whose named tests did not all fail
# (when none did, with the tests of the whole suite that did), each row whose
# text is not found exactly once in its file, and each fault that does not
# build; it exits 1 if there is any. Run it before a release and after changing
# a rule that a row guards (about 8 minutes: `make mutate`).
#
# usage: scripts/mutate.sh [--list | --find] [ROW...]   ROW: a row's number or a part of its name
#   --list       the rows, numbered
#   --find       for each row, the tests of the whole suite that its fault makes fail
#                (to write a row's TESTS), instead of the check
#   MUTATE_JOBS  parallel builds and tests (default 6)
set -euo pipefail
# One block, read whole before it runs, so that the table can be edited during a run.
{
cd "$(dirname "$0")/.."
root=$PWD

# ---------------------------------------------------------------------------
# The planted faults, one row each: fault NAME FILE TEXT CHANGE TESTS
#   TEXT    the exact text of FILE that the fault changes (found exactly once)
#   CHANGE  what it becomes
#   TESTS   a ctest -R regex: every test it names must fail with the fault
# Rows are grouped by the part of the program they break. A fault that the
# tests once missed stays here, marked so, with the test that now catches it.
# ---------------------------------------------------------------------------
names=() files=() texts=() changes=() tests=()
fault() {
  names+=("$1") files+=("$2") texts+=("$3") changes+=("$4") tests+=("$5")
}

# The converter's rules.
# Once missed: the fuzz stage found it after 30 s, ctest never.
fault "ZIP field: blanks before a line's first word not trimmed" \
  convert/zip_field_finder.cpp \
  $'    while (trimmed.front() == \' \') trimmed.remove_prefix(1);\n' \
  '' \
  '^ZipFieldFinder\.OneLineAmongEmptyOnes$'
fault "ZIP field: line 1 never looked at" \
  convert/zip_field_finder.cpp \
  'for (int line = lowest; line >= 1; --line) {' \
  'for (int line = lowest; line > 1; --line) {' \
  '^ZipFieldFinder\.(OneLineAmongEmptyOnes|EdgeCases)$'
fault "header: the zeros field written as ones" \
  convert/record_header_builder.cpp \
  "std::memset(header + layout::kZerosPosition - 1, '0', layout::kZerosWidth);" \
  "std::memset(header + layout::kZerosPosition - 1, '1', layout::kZerosWidth);" \
  '^RecordHeaderBuilder\.(WorkedExamples|FieldEdges)$|^RecordComposition\.WorkedExampleByteForByte$'
fault "padding: lines padded with underscores, not blanks" \
  convert/record_composition.cpp \
  "std::memset(out, ' ', layout::kLinesPerLabel * (width + 1));" \
  "std::memset(out, '_', layout::kLinesPerLabel * (width + 1));" \
  '^RecordComposition\.(WorkedExampleByteForByte|EveryLineLengthUpToTheMaximum)$'
fault "autoset: the last line of each batch not measured" \
  phases/autoset_scan.cpp \
  'for (std::string_view line : std::span(lines).first(batch.lines)) {' \
  'for (std::string_view line : std::span(lines).first(batch.lines - (batch.lines > 0))) {' \
  '^ProgramRun\.(EveryBlockSizeGivesTheSameRecordsAndScreen|AutosetOfASingleLineWithoutLineEndOverflowsTheProcessedField)$'

# The input and output channels.
fault "input: a CR at a block's end and the LF that begins the next read as two line ends" \
  files/input_channel.cpp \
  "if (HasCharacter() && buffer_[position_] == '\\n') ++position_;" \
  "if (position_ < count_ && buffer_[position_] == '\\n') ++position_;" \
  '^ChannelRead\.(BytesToLinesAtEveryBlockSize|RandomFilesReadTheSameAtEveryBlockSize)$'
# Once missed: twice the writes, each a fraction of a block.
fault "output channel: a full block handed over only up to its first record end" \
  files/output_channel.cpp \
  'static_cast<std::size_t>(boundaries_.back() - handedOver_)' \
  'static_cast<std::size_t>(boundaries_.front() - handedOver_)' \
  '^ChannelWriteSizes\.'
# Once missed: with records whose length divides the block size, each write
# was one record short of a full block (the block went the moment it filled,
# before the end of the record that filled it was known).
fault "output channel: a block that a record fills to its last byte handed over without that record" \
  files/output_channel.cpp \
  $'    if (count_ == capacity_ && !HandOverFull(bytes)) return;\n    const std::size_t room = std::min(bytes.size(), capacity_ - count_);\n    ByteScan::StreamCopy(buffer_ + count_, bytes.data(), room);\n    count_ += room;\n    bytes.remove_prefix(room);\n' \
  $'    const std::size_t room = std::min(bytes.size(), capacity_ - count_);\n    ByteScan::StreamCopy(buffer_ + count_, bytes.data(), room);\n    count_ += room;\n    bytes.remove_prefix(room);\n    if (count_ == capacity_ && !HandOverFull(bytes)) return;\n' \
  '^ChannelWriteSizes\.'
fault "output channel: a full block handed over whole, records cut across writes" \
  files/output_channel.cpp \
  'if (whole == 0) whole = count_;' \
  'whole = count_;' \
  '^ChannelWrite\.EveryWriteEndsWithAWholeRecord$|^ChannelWriteSizes\.'
fault "disk full: the file cut back to where the writes stopped, not to the last whole record" \
  files/output_channel.cpp \
  'system_.Ftruncate(file_.Get(), lastBoundary_); result < 0' \
  'system_.Ftruncate(file_.Get(), end); result < 0' \
  '^ChannelWrite\.(DiskFullCutsBackToTheLastWholeRecord|FileSizeLimitLeavesOnlyWholeRecords)$'
fault "ending on a stream: the record it cut not finished, the stream left holding part of it" \
  files/output_channel.cpp \
  'writer_->Resume(handed_.front() - held_.before);' \
  'writer_->Resume(stored - held_.before);' \
  '^e2e\.test_endings_output$'
fault "ending on a stalled stream: no bounded wait to finish the record it cut" \
  files/stream_write.cpp \
  $'  if (ending) OutlastNoticedSignals(kEndingWaitMilliseconds);\n' \
  '' \
  '^e2e\.test_endings_progress$'

# The signals and the endings.
# Once missed.
fault "ending signals: SIGSTKFLT not handled, so it kills the run without a restore" \
  posix/signal_policy.cpp \
  'if (signalNumber == SIGKILL || signalNumber == SIGPIPE || signalNumber == SIGXFSZ) continue;' \
  'if (signalNumber == SIGKILL || signalNumber == SIGPIPE || signalNumber == SIGXFSZ || signalNumber == SIGSTKFLT) continue;' \
  '^SignalLists\.'
fault "crash signals: SIGTRAP taken for an ending from outside, its crash not handled as one" \
  posix/signal_policy.cpp \
  $'    case SIGTRAP:\n' \
  '' \
  '^SignalLists\.TheProgramsOwnFaultsAreCrashesTheOthersEndings$'
fault "signals: the interrupt and quit keys no longer redraw the frame" \
  posix/signal_policy.cpp \
  $'  redrawRequested = 1;\n  NoteEndingSignal(signalNumber);' \
  '  NoteEndingSignal(signalNumber);' \
  '^Signals\.TheInterruptAndQuitKeysAskForAWholeFrame$'
fault "endings: the first signal taken for a further one, so the *Break* flush and key wait end at once" \
  posix/pending_signal.cpp \
  '  noticedCount.compare_exchange_strong(none, endingSignals.load());' \
  '  (void)none;' \
  '^e2e\.test_endings_output$'
fault "*Break*: at a terminal the flush and key wait not kept up until a further signal" \
  driver/driver.cpp \
  $'    if (state.Console.Interactive() && state.Console.LiveDisplay()) OutlastNoticedSignals();\n' \
  '' \
  '^e2e\.test_endings_output$'
fault "endings: a signal while a failure report is shown does not end the run by that signal" \
  driver/driver.cpp \
  'if (const int signalNumber = NoticeEndingSignal(); signalNumber != 0) {' \
  'if (const int signalNumber = 0; signalNumber != 0) {' \
  '^e2e\.test_endings_output$'

# The terminal and the screen.
fault "terminal: a crash on a stalled terminal blocks writing the restore" \
  terminal/terminal.cpp \
  '      const int flags = MakeNonBlocking(state.outputFd);' \
  '      const int flags = -1;' \
  '^e2e\.test_endings_stalled_crash$'
fault "terminal: a frame given up on for an ending stops all drawing" \
  terminal/terminal_display.cpp \
  $'  if (WaitsEnd() && !HangupArrived()) {\n    shown_.known = false;' \
  $'  if (WaitsEnd() && !HangupArrived()) {\n    failed_ = true;' \
  '^e2e\.test_endings_stalled_crash$'
fault "screen: at the end, the shell's prompt put over a last row of text" \
  terminal/terminal_display.cpp \
  '} else if (lastText < options_.rows) {' \
  '} else if (lastText <= options_.rows) {' \
  '^TerminalDisplayFreshLine\.|^e2e\.test_endings_screen$'
fault "screen: with the keys read from elsewhere, keys typed at the terminal echoed into the screen" \
  driver/main.cpp \
  '    guard.StopEcho();' \
  '    guard.IsTerminal();' \
  '^e2e\.test_endings_screen$'
fault "progress: the line as wide as ever on a narrow terminal, so it wraps" \
  console/progress_line.cpp \
  'const std::size_t width = columns > 1 ? std::min(columns - 1, kWidth) : kWidth;' \
  'const std::size_t width = kWidth + 0 * columns;' \
  '^ProgressLineTest\.NeverWiderThanTheTerminalLessOneColumnAResizeFollowed$|^e2e\.test_endings_progress$'

# make.
# Once missed.
fault "make --length auto: a regular file read from further on is not copied" \
  make/make_run.cpp \
  '!(S_ISREG(input_.st_mode) && system_.Lseek(descriptor, 0, SEEK_CUR) == 0)' \
  '!S_ISREG(input_.st_mode)' \
  '^e2e\.test_records_make$'

# The tape labels.
# Once missed.
fault "ANSI VOL1: owner at column 42, 10 wide, not 38, 14 wide" \
  tape/standard_labels.cpp \
  '{F::kOwner, 38, 14, kText},' \
  '{F::kOwner, 42, 10, kText},' \
  '^StandardLayouts\.(AnsiVolumeLabelFieldByField|ReadersTakeEachFieldFromItsColumns)$|^e2e\.test_tape_labels$'
fault "IBM HDR2: the large-block length at column 70, not 71" \
  tape/standard_labels.cpp \
  '{F::kLargeBlockLength, 71, 10, kNumber},' \
  '{F::kLargeBlockLength, 70, 10, kNumber},' \
  '^DataSetLabel2\.IbmRecordFormatLengthsAndBlockAttribute$'
fault "ANSI VOL1: label standard version 3, not 4" \
  tape/standard_labels.cpp \
  'ValueOf(values, F::kStandardVersion) = "4";' \
  'ValueOf(values, F::kStandardVersion) = "3";' \
  '^VolumeLabel\.AnsiHasTheImplementationOwnerAt38AndVersion4$|^StandardLayouts\.AnsiVolumeLabelFieldByField$|^e2e\.test_tape_labels$'
fault "ANSI HDR1: the generation number left blank" \
  tape/standard_labels.cpp \
  $'    ValueOf(values, F::kGeneration) = "1";\n' \
  '' \
  '^DataSetLabel1\.AnsiTrailerHasNoSecurityDigitAndNoHighCount$|^StandardLayouts\.AnsiDataSetLabel1FieldByField$|^e2e\.test_tape_labels$'
fault "HDR1: the expiration date given is not written" \
  tape/standard_labels.cpp \
  'ValueOf(values, F::kExpirationDate) = info.expires;' \
  'ValueOf(values, F::kExpirationDate) = std::string(kNoExpiration);' \
  '^StandardLayouts\.IbmDataSetLabel1FieldByField$|^e2e\.test_tape_labels$'
fault "HDR1 read: the expiration date read from the creation date's columns" \
  tape/standard_labels.cpp \
  'fields.expires = std::string(label1.substr(47, 6));' \
  'fields.expires = std::string(label1.substr(41, 6));' \
  '^StandardLayouts\.ReadersTakeEachFieldFromItsColumns$'
fault "VOL1 read: the ANSI standard version read from column 79, not 80" \
  tape/standard_labels.cpp \
  'fields.standardVersion = label->text.back();' \
  'fields.standardVersion = label->text[78];' \
  '^StandardLayouts\.ReadersTakeEachFieldFromItsColumns$'
fault "EOF1: a data set of the most blocks the block count holds refused" \
  tape/standard_labels.cpp \
  'return blocks <= (standard' \
  'return blocks < (standard' \
  '^BlockCountFits\.AnsiCountsToSixDigitsIbmToTen$|^TapeRunTest\.AnAnsiDataSetOfAMillionBlocksIsRefused$'
fault "data set names: national characters kept where ANSI's a-characters allow none" \
  tape/data_set_name.cpp \
  '!(aCharactersOnly && IsNational(character))' \
  "!(aCharactersOnly && character == '@')" \
  '^DefaultDataSetName\.ForAnsiHoldsOnlyACharacters$|^e2e\.test_tape_labels$'
fault "label dates: the year 2156 taken, which the labels cannot hold" \
  tape/label_date.h \
  'kLastLabelYear = 2155;' \
  'kLastLabelYear = 2156;' \
  '^LabelDate\.RefusesWhatIsNoDay$|^TapeArguments\.Refusals$|^e2e\.test_tape_labels$'

# The code pages. CodePageIconv.* and e2e.test_tape_code_pages compare with the
# C library's EBCDIC converters (iconv; the e2e test uses hetget and tapemap
# too): where it has none, as in the cross builds, they cannot run.
# Once missed.
fault "code page 037: the EBCDIC of ISO 8859-1 E0 and E1 swapped" \
  tape/code_page.cpp \
  '    0x44, 0x45, 0x42, 0x46, 0x43, 0x47, 0x9C,' \
  '    0x45, 0x44, 0x42, 0x46, 0x43, 0x47, 0x9C,' \
  '^CodePageIconv\.(Page037IsTheCLibrarysIbm037ForEveryByte|NamesTheSamePageInEachForm)$'
fault "code pages: a page that moves the record separator taken" \
  tape/code_page.cpp \
  'for (const unsigned char separator : {kGroupSeparator, kRecordSeparator}) {' \
  'for (const unsigned char separator : {kGroupSeparator}) {' \
  '^PageOfTable\.'
fault "code pages: runs of blanks written as 037's blank in every page" \
  tape/code_page.cpp \
  "const std::uint64_t ebcdicBlanks = page.toEbcdic[' '] * std::uint64_t{0x0101010101010101};" \
  'const std::uint64_t ebcdicBlanks = 0x4040404040404040;' \
  '^CopyToEbcdic\.'
fault "tape: --code ascii with --code-page no longer refused" \
  lbcv_records/tape_arguments.cpp \
  'if (tape.codePage && tape.code == tape::DataCode::kAscii) {' \
  'if (tape.codePage && tape.code == tape::DataCode::kEbcdic && !tape.codePage) {' \
  '^CodePageIconv\.TapeRefusesAPageThatCannotCarryTheRecords$|^e2e\.test_tape_code_pages$'
fault "tape: the records written in code page 037 whatever page is asked for" \
  tape_commands/tape_run.cpp \
  'CopyToEbcdic(page, bytes, block_.data() + filled_);' \
  'CopyToEbcdic(CodePage037(), bytes, block_.data() + filled_);' \
  '^e2e\.test_tape_code_pages$'
fault "tape-list: the labels read in code page 037 whatever page is asked for" \
  tape_commands/volume_walk.cpp \
  'FromEbcdicInPlace(page_, std::span<char>(text));' \
  'FromEbcdicInPlace(CodePage037(), std::span<char>(text));' \
  '^e2e\.test_tape_code_pages$'

# tape: the images it writes.
fault "tape: a data set one block past what EOF1's block count holds taken" \
  tape_commands/tape_run.cpp \
  'BlockCountFits(standard_, blocks_ + 1)' \
  'BlockCountFits(standard_, blocks_)' \
  '^TapeRunTest\.AnAnsiDataSetOfAMillionBlocksIsRefused$'
fault "tape: ANSI blocks longer than the common 2048 bytes not refused" \
  tape_commands/tape_run.cpp \
  'if (ansi && blockLength > kLongestCommonBlock) {' \
  'if (ansi && blockLength > 2 * kLongestCommonBlock) {' \
  '^TapeRunTest\.AnsiAndIbmLimitsAndWarnings$|^e2e\.test_tape_labels$'
fault "tape: one record a block by default, not as many as fill the common block" \
  tape_commands/tape_run.cpp \
  'recordsPerBlock = recordLength > 0 ? kLongestCommonBlock / recordLength : 1;' \
  'recordsPerBlock = 1;' \
  '^TapeRunTest\.DefaultBlocksAreTheMostRecordsThatFit32760Bytes$|^e2e\.test_tape_images$'
fault "tape: eight-bit bytes in ANSI EBCDIC data taken for eight-bit ASCII" \
  tape_commands/tape_run.cpp \
  'bool toldEightBit = !ansi || ebcdic;' \
  'bool toldEightBit = !ansi;' \
  '^TapeRunTest\.AnsiAndIbmLimitsAndWarnings$'
fault "tape: ANSI file identifiers no longer checked" \
  tape_commands/tape_run.cpp \
  '  if (options_.labels != LabelChoice::kAnsi) return;' \
  '  return;' \
  '^TapeRunTest\.AnsiAndIbmLimitsAndWarnings$|^e2e\.test_tape_labels$'
fault "tape: an empty record file taken on a volume without labels, its lone tape mark ending the volume" \
  tape_commands/tape_run.cpp \
  '  if (!begun && !labelled_) {' \
  '  if (!begun && !labelled_ && false) {' \
  '^TapeRunTest\.AnEmptyRecordFileIsRefusedOnAVolumeWithoutLabels$'

# tape-list and tape-get: the images they read.
# Once missed: both.
fault "tape-list: EOF1's block count checked only when it counts more blocks than there are" \
  tape_commands/volume_walk.cpp \
  'if (trailer.blockCount != counted) {' \
  'if (trailer.blockCount > counted) {' \
  '^Eof1BlockCountTest\.'
fault "tape-list: ANSI's EOF1 block count checked only when it counts more blocks than there are" \
  tape_commands/volume_walk.cpp \
  'volume_.standard == LabelStandard::kAnsi ? info.blocks % 1000000 : info.blocks;' \
  'volume_.standard == LabelStandard::kAnsi ? std::min(trailer.blockCount.value_or(0), info.blocks % 1000000) : info.blocks;' \
  '^Eof1BlockCountTest\.'
fault "tape-list: label texts shown raw, control bytes and all" \
  tape_commands/transmittal_sheet.cpp \
  '  records::AppendLabelText(out, text, encoding);' \
  $'  records::AppendLabelText(out, text, encoding);\n  out = text;' \
  '^TransmittalSheet\.LabelTextIsEscaped$|^TapeList\.LabelFieldsOfAHostileImageNeverDriveTheTerminal$|^e2e\.test_tape_list_terminal$'
fault "tape-get: no such data set ends with status 0" \
  tape_commands/tape_reading.cpp \
  '      return fail(kStatusFaulty, image + ": no data set "' \
  '      return fail(kStatusOk, image + ": no data set "' \
  '^TapeGet\.'
fault "HET: compressed blocks written newest first" \
  tape_image/compress_pool.cpp \
  $'  done_.wait(lock, [this] { return jobs_.front()->done; });\n  std::unique_ptr<Job> job = std::move(jobs_.front());\n  jobs_.pop_front();' \
  $'  done_.wait(lock, [this] { return jobs_.back()->done; });\n  std::unique_ptr<Job> job = std::move(jobs_.back());\n  jobs_.pop_back();' \
  '^ImageWriter/Het\.|^e2e\.test_tape_roundtrip$'

# The transmittal sheet: tape --sheet and tape-list.
fault "sheet: columns parted by one blank, not two" \
  tape_commands/transmittal_sheet.cpp \
  'if (i > 0) line += "  ";' \
  'if (i > 0) line += " ";' \
  '^TransmittalSheet\.(DataSetColumnsReadBack|NumbersAlignOnTheRight|RecordLayout)$'
fault "sheet: a column one narrower than its widest value" \
  tape_commands/transmittal_sheet.cpp \
  'widths[i] = std::max(widths[i], Width(row[i], encoding));' \
  'widths[i] = std::max(widths[i], Width(row[i], encoding) - 1);' \
  '^TransmittalSheet\.(DataSetColumnsReadBack|NumbersAlignOnTheRight)$'
fault "sheet: day 365 of 1999 shown as a date, not as never expiring" \
  tape_commands/transmittal_sheet.cpp \
  'return date == " 99365" || date == " 99366";' \
  'return date == "99365" || date == " 99366";' \
  '^TransmittalSheet\.(DataSetColumnsReadBack|JsonFields)$'
fault "sheet: a block of 32,760 bytes said to need large-block support" \
  tape_commands/transmittal_sheet.cpp \
  'return dataSet.blockSize && *dataSet.blockSize > kLongestSmallBlock;' \
  'return dataSet.blockSize && *dataSet.blockSize >= kLongestSmallBlock;' \
  '^TransmittalSheet\.DataSetColumnsReadBack$'
fault "sheet JSON: control bytes of a label written raw, not as \\u00XX" \
  tape_commands/transmittal_sheet.cpp \
  '      out += "\\u00" + Hex(byte);' \
  '      out += c;' \
  '^TransmittalSheet\.LabelTextIsEscaped$'
fault "sheet: the SHA-256 of the record bytes taken over the line ends too" \
  tape_commands/tape_run.cpp \
  '        if (sheet) digest.Update(bytes);' \
  '        if (sheet) digest.Update(record);' \
  '^TapeSheetTest\.TapeAndTapeListGiveTheSameSheet$'
fault "sheet: a serial given with --volume marked as the default one" \
  tape_commands/tape_run.cpp \
  '  sheet_.defaultSerial = !options_.volumeGiven;' \
  '  sheet_.defaultSerial = options_.volumeGiven;' \
  '^TapeSheetTest\.TapeAndTapeListGiveTheSameSheet$'
fault "tape --sheet: a sheet under another name of the image not refused" \
  tape_commands/tape_run.cpp \
  '  sheetInputs_.push_back(options_.output);' \
  '' \
  '^TapeSheetTest\.ASheetOverTheImageOrARecordFileIsRefused$'
fault "tape --sheet: the sheet named as the image not refused" \
  tape_commands/tape_run.cpp \
  '  if (sheet == options_.output) {' \
  '  if (sheet != sheet) {' \
  '^TapeSheetTest\.ASheetOverTheImageOrARecordFileIsRefused$'
fault "tape-list: an empty data set's code page not the volume's" \
  tape_commands/tape_reading.cpp \
  '    if (row.blocks == 0) row.codePage = sheet.codePage;' \
  '    if (row.blocks < 0) row.codePage = sheet.codePage;' \
  '^TapeSheetTest\.TapeAndTapeListGiveTheSameSheet$'
fault "tape-list: each block's first byte left out of the SHA-256" \
  tape_commands/tape_reading.cpp \
  '                       digest.Update(block);' \
  '                       digest.Update(block.substr(1));' \
  '^TapeSheetTest\.TapeAndTapeListGiveTheSameSheet$|^e2e\.test_tape_sheet$'
# Its test needs iconv's EBCDIC converters, as the code pages' rows do.
fault "tape-list --code-page: the labels read in code page 037 whatever page is asked for" \
  tape_commands/tape_reading.cpp \
  '        format.page);' \
  '        CodePage037());' \
  '^e2e\.test_tape_sheet$'
fault "tape-list: the record format shown unblocked whatever HDR2 says" \
  tape_commands/volume_walk.cpp \
  $'    info.blocked = fields.blocked;\n' \
  '' \
  '^e2e\.test_tape_sheet$'
fault "tape-list: the expiration date of HDR1 not shown" \
  tape_commands/volume_walk.cpp \
  $'    info.expires = fields.expires;\n' \
  '' \
  '^e2e\.test_tape_sheet$'
fault "tape --volume: not noted as given, so the sheet calls its serial the default" \
  lbcv_records/tape_arguments.cpp \
  $'  options.tape.volumeGiven = true;\n' \
  '' \
  '^e2e\.test_tape_sheet$'
fault "SHA-256: a message of 55 bytes padded into two blocks" \
  tape/sha256.cpp \
  '(pendingLength_ < 56 ? 56 : 120)' \
  '(pendingLength_ < 55 ? 56 : 120)' \
  '^Sha256\.LengthsAroundThePadding$'
fault "SHA-256: the message schedule's sigma 0 shifts by 2, not 3" \
  tape/sha256.cpp \
  '(std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3))' \
  '(std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 2))' \
  '^Sha256\.'
fault "SHA-256: a round given the word before its own" \
  tape/sha256.cpp \
  '    Round(c, d, e, f, g, h, a, b, word(i + 6));' \
  '    Round(c, d, e, f, g, h, a, b, word(i + 5));' \
  '^Sha256\.'
fault "SHA-256: a full 64-byte piece held back, not compressed" \
  tape/sha256.cpp \
  '    if (pendingLength_ < pending_.size()) return;' \
  '    if (pendingLength_ <= pending_.size()) return;' \
  '^Sha256\.(StandardExamples|LengthsAroundThePadding|PiecesGiveTheDigestOfTheWhole)$'

# The named outputs.
fault "named output: an input given as the output no longer refused" \
  command_io/named_output.cpp \
  '    if (known && SameFile(info, output)) {' \
  '    if (known && !SameFile(info, output) && false) {' \
  '^ReplacedOutput\.TheInputUnderAnyNameIsRefused$|^TapeGet\.StatusesAndMessages$|^e2e\.test_records_outputs$'
fault "named output: a replaced file loses its mode" \
  command_io/named_output.cpp \
  '    if (const int result = system_.Fchmod(file_.Get(), old_->st_mode & 07777); result < 0) {' \
  '    if (const int result = 0; result < 0) {' \
  '^ReplacedOutput\.EachKindOfNameAndWhatBecomesOfTheOldFile$'
# Caught only as root, where the test can give the old file another owner.
fault "named output: a replaced file loses its owner" \
  command_io/named_output.cpp \
  '    if (system_.Fchown(file_.Get(), old_->st_uid, old_->st_gid) < 0) {' \
  '    if (true) {' \
  '^e2e\.test_records_outputs$'
fault "named output: a FIFO or a block device replaced by a file, not written through" \
  command_io/named_output.cpp \
  '  if (throughProc || (exists && !S_ISREG(info.st_mode))) {' \
  '  if (throughProc || (exists && S_ISCHR(info.st_mode))) {' \
  '^ReplacedOutput\.AFifoIsWrittenThroughNotReplaced$|^e2e\.test_records_outputs$'
fault "named output: a file of several links replaced, parting it from its other names" \
  command_io/named_output.cpp \
  '  if (old_ && old_->st_nlink > 1) {' \
  '  if (old_ && old_->st_nlink > 100) {' \
  '^ReplacedOutput\.EachKindOfNameAndWhatBecomesOfTheOldFile$|^e2e\.test_records_outputs$'
fault "named output: /proc's descriptor names replaced, not written through" \
  command_io/named_output.cpp \
  '  return proc;' \
  '  return proc && false;' \
  '^e2e\.test_records_outputs$'
fault "named output: a closed standard output not refused" \
  command_io/named_output.cpp \
  '  if (standard && (found < 0 || StandardStreamClosed(STDOUT_FILENO))) {' \
  '  if (standard && found < 0) {' \
  '^e2e\.test_records_endings$'

# The command table and its one start and ending.
fault "lbcv-records: an output that was not written whole ends with status 0" \
  lbcv_records/records_cli.cpp \
  '  if (!written) {' \
  '  if (!written && false) {' \
  '^e2e\.test_records_endings$|^e2e\.test_records_cli$'
fault "lbcv-records: closed standard descriptors not opened on /dev/null, so a file takes their place" \
  lbcv_records/main.cpp \
  $'  lbcv::OpenClosedStandardDescriptors(lbcv::ClosedStream::kFailing);\n' \
  '' \
  '^e2e\.test_records_endings$'
fault "lbcv-records: a closed standard output opened for writing, so a lost output is reported as written" \
  lbcv_records/main.cpp \
  'OpenClosedStandardDescriptors(lbcv::ClosedStream::kFailing);' \
  'OpenClosedStandardDescriptors(lbcv::ClosedStream::kEmpty);' \
  '^e2e\.test_records_(endings|make)$'
fault "tape-get: run with no signal row, so a signal kills it with a part record out" \
  lbcv_records/tape_arguments.cpp \
  $'      RunTapeGet,\n      &kRecordsSignals};' \
  $'      RunTapeGet,\n      nullptr};' \
  '^e2e\.test_records_endings$'
fault "tape: one data set more than the labels number taken" \
  lbcv_records/tape_arguments.cpp \
  '  if (static_cast<std::int64_t>(tape.inputs.size()) > tape::kMostDataSets) {' \
  '  if (static_cast<std::int64_t>(tape.inputs.size()) > tape::kMostDataSets + 1) {' \
  '^TapeArguments\.Refusals$'
fault "tape: --expires never written as a date, not as no expiration" \
  lbcv_records/tape_arguments.cpp \
  'value == "never" ? tape::kNeverExpires :' \
  'value == "never" ? tape::CalendarDate{1999, 12, 30} :' \
  '^TapeArguments\.DatesAtTheEndsAndNever$|^e2e\.test_tape_labels$'
fault "command line: an option abbreviated to a prefix of two options taken for one" \
  lbcv_records/command_line.cpp \
  '        if (found.size() > 1) {' \
  '        if (found.size() > 2) {' \
  '^TapeArguments\.GnuConventions$'
fault "command line: the second parse skips the first operand" \
  lbcv_records/command_line.cpp \
  '  optind = 0;' \
  '  optind = 1;' \
  '^RecordsCommandLine\.AWrongCommandLineIsStatus2$|^TapeArguments\.GnuConventions$'
fault "command line: a usage error's hint names no command" \
  lbcv_records/records_cli.cpp \
  $'        << "Try \'" << kProgram << (parsed.command ? " " + std::string(parsed.command->name) : "")' \
  $'        << "Try \'" << kProgram << std::string()' \
  '^RecordsCommandLine\.AWrongCommandLineIsStatus2$|^e2e\.test_records_cli$|^e2e\.test_records_make$'

# ---------------------------------------------------------------------------

usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
}
list=false
find=false
chosen=()
for argument in "$@"; do
  case $argument in
    -h | --help) usage; exit 0 ;;
    -l | --list) list=true ;;
    -f | --find) find=true ;;
    -*) echo "mutate.sh: unknown option $argument (try --help)" >&2; exit 2 ;;
    *) chosen+=("$argument") ;;
  esac
done
rows=()
for index in "${!names[@]}"; do
  number=$((index + 1))
  if ((${#chosen[@]} == 0)); then
    rows+=("$index")
    continue
  fi
  for choice in "${chosen[@]}"; do
    # A number chooses that row only; any other text, the rows whose names hold it.
    if [[ $choice =~ ^[0-9]+$ && $choice == "$number" ]] ||
      [[ ! $choice =~ ^[0-9]+$ && ${names[index]} == *"$choice"* ]]; then
      rows+=("$index")
      break
    fi
  done
done
if ((${#rows[@]} == 0)); then
  echo "mutate.sh: no row matches: ${chosen[*]}" >&2
  exit 2
fi
if $list; then
  for index in "${rows[@]}"; do
    printf '%2d  %s\n    %s  tests: %s\n' $((index + 1)) "${names[index]}" "${files[index]}" \
      "${tests[index]}"
  done
  exit 0
fi

jobs=${MUTATE_JOBS:-6}
work=$root/build-mutate
tree=$work/tree
build=$work/build
mkdir -p "$tree"

# The scratch tree made the same as the work tree (tracked files and new ones not
# ignored), copying only the files that differ, so that the build stays incremental.
git ls-files -co --exclude-standard -z >"$work/files"
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  if ! cmp -s -- "$file" "$tree/$file"; then
    mkdir -p -- "$(dirname -- "$tree/$file")"
    cp -- "$file" "$tree/$file"
  fi
done <"$work/files"
(cd "$tree" && find . -type f -printf '%P\0') | while IFS= read -r -d '' file; do
  grep -qzxF -- "$file" "$work/files" || rm -f -- "$tree/$file"
done

# joined: the lines of standard input on one line, parted by ", ".
joined() {
  sed -e ':a' -e 'N' -e '$!ba' -e 's/\n/, /g'
}
# build LOG: the scratch tree built; false when it does not build.
build_tree() {
  cmake --build "$build" -j "$jobs" >"$1" 2>&1
}
# run_named LOG SELECTION...: runs the tests that ctest's SELECTION (-R REGEX, or
# -I with their numbers) chooses; sets named (their names) and failed (those
# that failed, one a line).
run_named() {
  local log=$1
  shift
  named=$(ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  ctest --test-dir "$build" "$@" -j "$jobs" --timeout 300 --output-on-failure </dev/null \
    >"$log" 2>&1 || true
  failed=$(sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
}
# numbers REGEX: the numbers of the tests REGEX names, one a line.
numbers() {
  ctest --test-dir "$build" -N -R "$1" | sed -n 's/^ *Test *#\([0-9]*\): .*/\1/p'
}

echo "== mutate: the tree in $tree, built in $build"
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLBCV_WERROR=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
build_tree "$work/build.log" || { cat "$work/build.log" >&2; exit 1; }

# The named tests must pass without a fault, or a failure would tell nothing.
# They are chosen by number: CMake's regular expressions cannot hold all the
# rows' at once.
if $find; then
  run_named "$work/baseline.log" -R .
else
  chosen_numbers=$(for index in "${rows[@]}"; do numbers "${tests[index]}"; done | sort -nu |
    paste -sd ',')
  run_named "$work/baseline.log" -I "0,0,0,${chosen_numbers:-0}"
fi
if [ -z "$named" ] || [ -n "$failed" ]; then
  echo "mutate.sh: the named tests do not all pass without a fault (or none is found):" >&2
  sed 's/^/  /' <<<"$failed" >&2
  exit 1
fi

problems=()
for index in "${rows[@]}"; do
  number=$((index + 1))
  name=${names[index]} file=${files[index]} text=${texts[index]} change=${changes[index]}
  log=$work/row-$number.log
  label=$(printf '[%2d/%d] %s (%s)' "$number" "${#names[@]}" "$name" "$file")
  if [ ! -f "$tree/$file" ]; then
    echo "$label: NO FILE"
    problems+=("$label: the file does not exist")
    continue
  fi
  original=$(cat -- "$tree/$file"; printf x)
  original=${original%x}
  rest=$original found=0
  while [[ $rest == *"$text"* ]]; do
    rest=${rest#*"$text"}
    found=$((found + 1))
  done
  if ((found != 1)); then
    echo "$label: TEXT FOUND $found TIMES"
    problems+=("$label: its text is found $found times in the file, not once")
    continue
  fi
  printf '%s' "${original/"$text"/"$change"}" >"$tree/$file"
  if ! build_tree "$log"; then
    echo "$label: DOES NOT BUILD (see $log)"
    problems+=("$label: does not build with the fault (see $log)")
  elif $find; then
    run_named "$log" -R .
    echo "$label: fails: $(joined <<<"${failed:-(none)}")"
    [ -n "$failed" ] || problems+=("$label: no test caught it")
  else
    run_named "$log" -R "${tests[index]}"
    passed=$(comm -23 <(sort <<<"$named") <(sort <<<"$failed") | sed '/^$/d')
    if [ -z "$named" ]; then
      echo "$label: NO TEST NAMED BY ${tests[index]}"
      problems+=("$label: no test matches ${tests[index]}")
    elif [ -z "$passed" ]; then
      echo "$label: caught by $(wc -l <<<"$named") named test(s)"
    elif [ -n "$failed" ]; then
      echo "$label: named tests that passed: $(joined <<<"$passed")"
      problems+=("$label: named tests that did not fail: $(joined <<<"$passed")")
    else
      # No named test failed: does any test of the whole suite?
      run_named "$log.all" -R .
      if [ -z "$failed" ]; then
        echo "$label: NOT CAUGHT by any test"
        problems+=("$label: no test caught it")
      else
        echo "$label: NOT CAUGHT by its named tests; caught by: $(joined <<<"$failed") (see $log.all)"
        problems+=("$label: its named tests did not fail; these did: $(joined <<<"$failed")")
      fi
    fi
  fi
  printf '%s' "$original" >"$tree/$file"
done
# The tree built as it is, for the next run to start from.
build_tree "$work/build.log" || true

if ((${#problems[@]} > 0)); then
  echo "== mutate: ${#problems[@]} of ${#rows[@]} rows fail:"
  printf '  %s\n' "${problems[@]}"
  exit 1
fi
if $find; then
  echo "== mutate: each of ${#rows[@]} planted faults makes some test fail"
else
  echo "== mutate: every one of ${#rows[@]} planted faults is caught by its named tests"
fi
exit
}
