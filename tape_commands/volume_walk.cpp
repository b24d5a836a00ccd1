// A labelled volume is VOL1, then for each data set a header group (HDR1,
// HDR2, ...), a tape mark, the data, a tape mark, a trailer group (EOF1,
// EOF2, ...) and a tape mark; an empty header group ends the volume, as does
// the end of the image after a header group with no data (a volume that
// hetinit only initialised).
#include "tape_commands/volume_walk.h"

#include <algorithm>

#include "console/grouped_number.h"
#include "records/layout_trial.h"
#include "records/record_check.h"
#include "tape/code_page.h"
#include "tape/label_layout.h"

namespace lbcv::tape {

namespace {

constexpr char kRecordSeparator = 0x1E;

// A label record's first two bytes are the record separator and "0", the
// same RS in both codes, "0" being 0x30 in ASCII and 0xF0 in code page 037.
std::optional<DataCode> CodeOfRecords(std::string_view block) {
  if (block.size() < 2 || block[0] != kRecordSeparator) return std::nullopt;
  if (block[1] == '0') return DataCode::kAscii;
  if (static_cast<unsigned char>(block[1]) == 0xF0) return DataCode::kEbcdic;
  return std::nullopt;
}

}  // namespace

VolumeWalk::VolumeWalk(ImageReader& reader, const CodePage& page) : reader_(reader), page_(page) {
  pending_ = reader_.Next();
  if (!pending_ || pending_->kind != TapeEvent::Kind::kBlock) return;
  const std::optional<VolumeLabelFields> label = ReadVolumeLabel(pending_->block);
  if (!label) return;
  pending_.reset();
  volume_.standard = label->standard;
  volume_.serial = label->serial;
  volume_.owner = label->owner;
  if (label->standardVersion >= '1' && label->standardVersion <= '9') {
    volume_.labelVersion = label->standardVersion - '0';
  }
}

void VolumeWalk::Damage(const std::string& what) const {
  throw ImageDamage("damaged at byte " + Grouped(reader_.Offset()) + ": " + what);
}

std::optional<TapeEvent> VolumeWalk::Next() {
  std::optional<TapeEvent> event;
  if (pending_) {
    event = std::move(pending_);
    pending_.reset();
  } else {
    event = reader_.Next();
  }
  if (event && event->compression != Compression::kNone &&
      std::find(volume_.compressions.begin(), volume_.compressions.end(), event->compression) ==
          volume_.compressions.end()) {
    volume_.compressions.push_back(event->compression);
  }
  return event;
}

std::string VolumeWalk::LabelText(const std::string& block) const {
  return volume_.standard == LabelStandard::kIbm ? FromEbcdic(CodePage037(), block) : block;
}

std::optional<DataSetInfo> VolumeWalk::NextDataSet(
    const std::function<void(std::string_view)>& onBlock) {
  if (ended_) return std::nullopt;
  DataSetInfo info;
  info.number = number_ + 1;
  DataSetLabelFields fields;
  const bool labelled = volume_.standard.has_value();
  if (labelled) {
    bool any = false;
    bool header1 = false;
    while (true) {
      std::optional<TapeEvent> event = Next();
      if (!event) {
        if (any)
          Damage("the image ends inside the header labels of data set " + Grouped(info.number));
        ended_ = true;
        return std::nullopt;
      }
      if (event->kind == TapeEvent::Kind::kTapeMark) break;
      any = true;
      const std::string text = LabelText(event->block);
      if (text.starts_with("HDR1")) header1 = ReadDataSetLabel1(*volume_.standard, text, fields);
      if (text.starts_with("HDR2") && ReadDataSetLabel2(*volume_.standard, text, fields) &&
          !fields.blockLength &&
          ReadField(text, LayoutOf(*volume_.standard, LabelKind::kDataSet2),
                    LabelField::kBlockLength) == "00000") {
        // Zeros and no large-block length: the block length of an empty data set.
        fields.blockLength = 0;
      }
    }
    if (!any) {
      ended_ = true;
      return std::nullopt;
    }
    if (!header1) Damage("data set " + Grouped(info.number) + " has no HDR1 label");
    info.name = fields.identifier;
    info.created = fields.created;
    info.expires = fields.expires;
    info.recordFormat = fields.recordFormat;
    info.recordLength = fields.recordLength;
    info.blockSize = fields.blockLength;
    info.blocked = fields.blocked;
  }
  bool data = false;
  std::string text;
  while (true) {
    std::optional<TapeEvent> event = Next();
    if (!event) {
      if (labelled && !data) {
        // Initialised and never written: hetinit's volume.
        ended_ = true;
        return std::nullopt;
      }
      if (labelled) Damage("the image ends inside data set " + Grouped(info.number));
      ended_ = true;
      if (!data) return std::nullopt;
      break;
    }
    if (event->kind == TapeEvent::Kind::kTapeMark) break;
    if (!data) {
      info.code = CodeOfRecords(event->block)
                      .value_or(volume_.standard == LabelStandard::kIbm ? DataCode::kEbcdic
                                                                        : DataCode::kAscii);
    }
    data = true;
    text = std::move(event->block);
    if (info.code == DataCode::kEbcdic) FromEbcdicInPlace(page_, std::span<char>(text));
    if (!labelled && info.blocks == 0) {
      // The record length of the first block's records, where one fits them all.
      const records::LayoutCandidates candidates =
          records::FindLayoutCandidates(text, std::nullopt);
      const records::LayoutVerdict verdict =
          records::JudgeTrials(records::TryLayouts(text, candidates.layouts));
      if (verdict.fitting.size() == 1) {
        info.recordLength = verdict.fitting[0].layout.RecordLength();
        info.recordFormat = 'F';
      }
    }
    ++info.blocks;
    info.bytes += static_cast<std::int64_t>(text.size());
    if (!labelled) {
      info.blockSize = std::max<std::int64_t>(info.blockSize.value_or(0),
                                              static_cast<std::int64_t>(text.size()));
    }
    onBlock(text);
  }
  if (!labelled && !data) {
    ended_ = true;
    return std::nullopt;
  }
  if (!labelled) info.blocked = info.recordLength && *info.blockSize > *info.recordLength;
  if (labelled) {
    DataSetLabelFields trailer;
    bool trailer1 = false;
    while (true) {
      std::optional<TapeEvent> event = Next();
      if (!event) break;
      if (event->kind == TapeEvent::Kind::kTapeMark) break;
      const std::string label = LabelText(event->block);
      if (label.starts_with("EOF1"))
        trailer1 = ReadDataSetLabel1(*volume_.standard, label, trailer);
    }
    if (!trailer1) Damage("data set " + Grouped(info.number) + " has no EOF1 label");
    // ANSI's EOF1 has no room for the digits above the low six.
    const std::int64_t counted =
        volume_.standard == LabelStandard::kAnsi ? info.blocks % 1000000 : info.blocks;
    if (trailer.blockCount != counted) {
      Damage("EOF1 of data set " + Grouped(info.number) + " counts " +
             Grouped(trailer.blockCount.value_or(0)) + " blocks, the data set has " +
             Grouped(info.blocks));
    }
  }
  number_ = info.number;
  return info;
}

}  // namespace lbcv::tape
