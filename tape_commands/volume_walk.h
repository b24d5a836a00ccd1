// VolumeWalk: an image read as a volume: its VOL1, if any, then data set
// after data set with what their labels say, their blocks handed on in
// ISO 8859-1, and EOF1's block count checked against the blocks found.
// Unlabeled volumes are read too: each file is one data set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tape/code_page.h"
#include "tape/standard_labels.h"
#include "tape_commands/tape_options.h"
#include "tape_image/image_reader.h"

namespace lbcv::tape {

struct VolumeInfo {
  std::optional<LabelStandard> standard;  // none: unlabeled
  std::optional<int> labelVersion;        // ANSI VOL1's label standard version
  std::string serial;
  std::string owner;
  // The methods of the blocks that the image keeps compressed, as found so
  // far: none in an AWSTAPE image.
  std::vector<Compression> compressions;
};

struct DataSetInfo {
  std::int64_t number = 0;
  std::string name;  // HDR1's identifier; empty without labels
  char recordFormat = ' ';
  std::optional<std::int64_t> recordLength;  // HDR2's, or the first record's without labels
  std::optional<std::int64_t> blockSize;     // HDR2's, or the longest block without labels
  std::int64_t bytes = 0;
  std::int64_t blocks = 0;
  bool blocked = false;              // HDR2's block attribute, or blocks of records
  std::string created;               // cyyddd; empty without labels
  std::string expires;               // cyyddd, as created
  DataCode code = DataCode::kAscii;  // of the records; not known without any
};

class VolumeWalk {
 public:
  // Reads the volume label; throws ImageDamage, ImageReadError. EBCDIC data
  // is read in `page`; labels always in 037.
  explicit VolumeWalk(ImageReader& reader, const CodePage& page = CodePage037());

  const VolumeInfo& Volume() const { return volume_; }

  // The number of the data set whose blocks are being handed on.
  std::int64_t Reading() const { return number_ + 1; }

  // The next data set, its blocks (in ISO 8859-1) handed to `onBlock` as
  // they are read; none after the last one.
  std::optional<DataSetInfo> NextDataSet(const std::function<void(std::string_view)>& onBlock);

 private:
  std::optional<TapeEvent> Next();
  std::string LabelText(const std::string& block) const;
  [[noreturn]] void Damage(const std::string& what) const;

  ImageReader& reader_;
  const CodePage& page_;
  VolumeInfo volume_;
  std::optional<TapeEvent> pending_;
  std::int64_t number_ = 0;
  bool ended_ = false;
};

}  // namespace lbcv::tape
