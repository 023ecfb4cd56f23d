/*
 * Lists a ZIP archive's entries through libzip and unpacks single entries by their index in that
 * list. Both open methods first close the previous archive and end in Load, which takes over the
 * handle and either fills the list completely or closes everything. A stream reads through the
 * reader's archive handle, so it has to be closed before the reader is closed or reopened.
 */
#include "platform/zip_reader.h"

#include <sys/stat.h>
#include <zip.h>


namespace platform {

struct ZipReader::Impl {
  zip_t* archive = nullptr;
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { Close(); }

bool ZipReader::IsOpen() const { return impl_->archive != nullptr; }

void ZipReader::Close() {
  // Discarding closes the archive without writing anything back.
  if (impl_->archive) zip_discard(impl_->archive);
  impl_->archive = nullptr;
  entries_.clear();
}

bool ZipReader::OpenFile(const std::string& diskPath) {
  Close();
  int error = 0;
  zip_t* archive = zip_open(diskPath.c_str(), ZIP_RDONLY, &error);
  return archive && Load(archive);
}

bool ZipReader::OpenBytes(std::span<const uint8_t> bytes) {
  Close();
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer; it keeps a pointer to the caller's bytes instead of
  // a copy.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (!source) return false;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    // A successful open hands the source to the archive; after a failed one it still has to be
    // freed here.
    zip_source_free(source);
    return false;
  }
  return Load(archive);
}

static ZipEntryKind KindOf(zip_t* archive, zip_uint64_t index, const std::string& name, bool* executable) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
    if (system == ZIP_OPSYS_UNIX) {
      // Unix archives keep the file mode in the upper 16 bits: 0x81ED0000 gives 0100755, a plain
      // file with execute bits.
      mode_t mode = static_cast<mode_t>(attributes >> 16);
      *executable = (mode & 0111) != 0;
      if (S_ISLNK(mode)) return ZipEntryKind::kLink;
      if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode)) return ZipEntryKind::kSpecial;
      if (S_ISDIR(mode)) return ZipEntryKind::kFolder;
    } else if (system == ZIP_OPSYS_DOS && (attributes & 0x10)) {
      return ZipEntryKind::kFolder;
    }
  }
  // Entries whose attributes settle nothing are judged by their name.
  if (!name.empty() && name.back() == '/') return ZipEntryKind::kFolder;
  return ZipEntryKind::kFile;
}

bool ZipReader::Load(void* handle) {
  zip_t* archive = static_cast<zip_t*>(handle);
  // Stored before the first check, so that Close can discard the handle on every failure path.
  impl_->archive = archive;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) {
    Close();
    return false;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // One unreadable entry rejects the whole archive. Skipping it would shift the later positions,
    // and ZipEntryStream::Open uses a list position as the libzip index.
    if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) {
      Close();
      return false;
    }
    ZipEntry entry;
    // Fields that libzip does not mark as valid keep the defaults of ZipEntry.
    if (st.valid & ZIP_STAT_NAME && st.name) entry.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) entry.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) entry.compressedSize = st.comp_size;
    entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    entry.kind = KindOf(archive, zip_uint64_t(i), entry.name, &entry.executable);
    entries_.push_back(std::move(entry));
  }
  return true;
}

ZipEntryStream::~ZipEntryStream() { Close(); }

bool ZipEntryStream::Open(ZipReader& reader, size_t index) {
  Close();
  if (!reader.impl_->archive || index >= reader.entries_.size()) return false;
  file_ = zip_fopen_index(reader.impl_->archive, index, 0);
  return file_ != nullptr;
}

int64_t ZipEntryStream::Read(std::span<uint8_t> buffer) {
  if (!file_) return -1;
  zip_int64_t n = zip_fread(static_cast<zip_file_t*>(file_), buffer.data(), buffer.size());
  return n < 0 ? -1 : int64_t(n);
}

void ZipEntryStream::Close() {
  if (file_) zip_fclose(static_cast<zip_file_t*>(file_));
  file_ = nullptr;
}

}  // namespace platform
