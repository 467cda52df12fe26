#pragma once
// The key-binding file "settings.cfg" followed by the API version (settings.cfg1 ...), in the
// working directory, and the built-in default bindings.
//
// Layout, little-endian: signature 0x20200301, API version, record count (at most 1024), then
// the 16-byte records. A file that fails any check is ignored whole, never repaired: the
// defaults are used and the file stays as it is until the settings window writes a new one.
//
// Start-up (main thread, before the render thread starts) calls loadBindings(config.version)
// and posts the result into the bridge's key-binding mailbox; the settings window calls
// saveBindings and defaultBindings.
#include "core/input/BindingRecord.h"

#include <string>
#include <vector>

namespace BindingFile
{
inline constexpr uint32_t Signature = 0x20200301;
inline constexpr uint32_t MaxRecords = 1024;
inline constexpr size_t HeaderSize = 12;

// "settings.cfg%u" with the version.
std::string fileName(int apiVersion);
} // namespace BindingFile

// The bindings from the file of that version, or the defaults when it is missing or invalid.
std::vector<BindingRecord> loadBindings(int apiVersion);

// Reads and validates the whole file; on any failure returns false and leaves `out` empty.
bool readBindingFile(int apiVersion, std::vector<BindingRecord> &out);

// Checks a parsed file image; the same rules readBindingFile applies (also the fuzz entry).
bool parseBindingFile(const uint8_t *data, size_t size, int apiVersion, std::vector<BindingRecord> &out);

// The default table: 17 key records in version 1, 16 in versions 2 and 3.
std::vector<BindingRecord> defaultBindings(int apiVersion);

bool isValidBindingRecord(const BindingRecord &record);

// The file image of a list (header and records).
std::vector<uint8_t> serializeBindings(const std::vector<BindingRecord> &records, int apiVersion);

// Writes a temporary file beside the real one and renames it over the old file only once it is
// complete, so a failed write never loses the player's bindings. Returns true on success.
bool writeBindingFile(const std::vector<BindingRecord> &records, int apiVersion);

// writeBindingFile, retried once; a second failure is logged. Returns whether a write succeeded.
bool saveBindings(const std::vector<BindingRecord> &records, int apiVersion);
