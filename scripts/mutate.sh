#!/usr/bin/env bash
# The mutation check: small faults planted in the program, one at a time, each of
# which some test must catch. For each row of the table below it changes one text
# of one file in a scratch copy of the tree (build-mutate/tree), builds it
# incrementally (build-mutate/build, RelWithDebInfo, warnings not errors: a fault
# that only warns must still reach the tests), runs the tests the row names, and
# restores the file. It lists each fault whose named tests did not all fail, with
# the tests that did catch it, if any, from a run of the whole suite, each row
# whose text is not found exactly once in its file, and each fault that does not
# build; it exits 1 if there is any. Run it before a release and after changing
# a rule that a row guards (it takes some minutes: `make mutate`).
#
# usage: scripts/mutate.sh [--list | --find] [ROW...]   ROW: a row's number or a part of its name
#   --list       the rows, numbered
#   --find       for each row, the tests of the whole suite that its fault makes fail
#                (to write a row's TESTS), instead of the check
#   MUTATE_JOBS  parallel builds and tests (default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# ---------------------------------------------------------------------------
# The planted faults, one row each: fault NAME FILE TEXT CHANGE TESTS
#   TEXT    the exact text of FILE that the fault changes (found exactly once)
#   CHANGE  what it becomes
#   TESTS   a ctest -R regex: every test it names must fail with the fault
# A fault that the tests once missed stays here, with the test that now catches it.
# ---------------------------------------------------------------------------
names=() files=() texts=() changes=() tests=()
fault() {
  names+=("$1") files+=("$2") texts+=("$3") changes+=("$4") tests+=("$5")
}

# Once missed by every test.
fault "ZIP field: blanks before a line's first word not trimmed" \
  convert/zip_field_finder.cpp \
  $'    while (trimmed.front() == \' \') trimmed.remove_prefix(1);\n' \
  '' \
  '^ZipFieldFinder\.OneLineAmongEmptyOnes$'
fault "output channel: a full block handed over only up to its first record end" \
  files/output_channel.cpp \
  'static_cast<std::size_t>(boundaries_.back() - handedOver_)' \
  'static_cast<std::size_t>(boundaries_.front() - handedOver_)' \
  '^ChannelWriteSizes\.'
fault "ending signals: SIGSTKFLT dropped" \
  posix/signal_policy.cpp \
  $'  endings.push_back(SIGSTKFLT);\n' \
  '' \
  '^Signals\.'
fault "ANSI VOL1: owner at column 42, 10 wide, not 38, 14 wide" \
  tape/standard_labels.cpp \
  '{F::kOwner, 38, 14, kText},' \
  '{F::kOwner, 42, 10, kText},' \
  '^VolumeLabel\.AnsiHasTheImplementationOwnerAt38AndVersion3$'
fault "code page 037: the EBCDIC of ISO 8859-1 E0 and E1 swapped" \
  tape/code_page_037.cpp \
  '    0x44, 0x45, 0x42, 0x46, 0x43, 0x47, 0x9C,' \
  '    0x45, 0x44, 0x42, 0x46, 0x43, 0x47, 0x9C,' \
  '^CodePage037\.'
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
fault "make --length auto: a regular file read from further on is not copied" \
  make/make_run.cpp \
  '!(S_ISREG(input_.st_mode) && system_.Lseek(descriptor, 0, SEEK_CUR) == 0)' \
  '!S_ISREG(input_.st_mode)' \
  '^e2e\.test_records_make$'

# Caught since they were first planted.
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
fault "input: a CR at a block's end and the LF that begins the next read as two line ends" \
  files/input_channel.cpp \
  "if (HasCharacter() && buffer_[position_] == '\\n') ++position_;" \
  "if (position_ < count_ && buffer_[position_] == '\\n') ++position_;" \
  '^ChannelRead\.(BytesToLinesAtEveryBlockSize|RandomFilesReadTheSameAtEveryBlockSize)$'
fault "output channel: a full block handed over whole, records cut across writes" \
  files/output_channel.cpp \
  'if (whole == 0) whole = count_;' \
  'whole = count_;' \
  '^ChannelWrite\.EveryWriteEndsWithAWholeRecord$|^ChannelWriteSizes\.'
fault "signals: the interrupt and quit keys no longer redraw the frame" \
  posix/signal_policy.cpp \
  $'  redrawRequested = 1;\n  NoteEndingSignal(signalNumber);' \
  '  NoteEndingSignal(signalNumber);' \
  '^Signals\.TheInterruptAndQuitKeysAskForAWholeFrame$'
fault "IBM HDR2: the large-block length at column 70, not 71" \
  tape/standard_labels.cpp \
  '{F::kLargeBlockLength, 71, 10, kNumber},' \
  '{F::kLargeBlockLength, 70, 10, kNumber},' \
  '^DataSetLabel2\.IbmRecordFormatLengthsAndBlockAttribute$'
fault "HET: compressed blocks written newest first" \
  tape_image/compress_pool.cpp \
  $'  done_.wait(lock, [this] { return jobs_.front()->done; });\n  std::unique_ptr<Job> job = std::move(jobs_.front());\n  jobs_.pop_front();' \
  $'  done_.wait(lock, [this] { return jobs_.back()->done; });\n  std::unique_ptr<Job> job = std::move(jobs_.back());\n  jobs_.pop_back();' \
  '^ImageWriter/Het\.|^e2e\.test_tape_roundtrip$'
fault "disk full: the file cut back to where the writes stopped, not to the last whole record" \
  files/output_channel.cpp \
  'system_.Ftruncate(file_.Get(), lastBoundary_); result < 0' \
  'system_.Ftruncate(file_.Get(), end); result < 0' \
  '^ChannelWrite\.(DiskFullCutsBackToTheLastWholeRecord|FileSizeLimitLeavesOnlyWholeRecords)$'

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
    if [[ $choice == "$number" || ${names[index]} == *"$choice"* ]]; then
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
# run_named REGEX LOG: runs the tests REGEX names; sets named (their names) and
# failed (those that failed, one a line).
run_named() {
  named=$(ctest --test-dir "$build" -N -R "$1" | sed -n 's/^ *Test *#[0-9]*: //p')
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  ctest --test-dir "$build" -R "$1" -j "$jobs" --timeout 300 --output-on-failure </dev/null \
    >"$2" 2>&1 || true
  failed=$(sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
}

echo "== mutate: the tree in $tree, built in $build"
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLBCV_WERROR=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
build_tree "$work/build.log" || { cat "$work/build.log" >&2; exit 1; }

# The named tests must pass without a fault, or a failure would tell nothing.
if $find; then all_named=.; else
all_named=$(for index in "${rows[@]}"; do printf '%s\n' "${tests[index]}"; done | sort -u |
  paste -sd '|')
fi
run_named "$all_named" "$work/baseline.log"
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
    run_named '.' "$log"
    echo "$label: fails: $(joined <<<"${failed:-(none)}")"
    [ -n "$failed" ] || problems+=("$label: no test caught it")
  else
    run_named "${tests[index]}" "$log"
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
      run_named '.' "$log.all"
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
echo "== mutate: every one of ${#rows[@]} planted faults is caught by its named tests"
