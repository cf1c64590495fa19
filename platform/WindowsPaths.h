// What the Win32 side does with the text of a path before a system call sees
// it, kept free of system calls so that it can be checked on any system:
// which host text is UTF-8, the conversions between UTF-8 and UTF-16, which
// paths name a device rather than a file on a disk, and the \\?\ form that
// takes a full path past 260 characters. For files in platform/ only.
#pragma once

#include <optional>
#include <string>

namespace platform {

// text in UTF-16; nothing when text is not well-formed UTF-8 (a byte that
// starts no sequence, a sequence cut short, a longer form than needed, a
// surrogate, or a code point past U+10FFFF).
std::optional<std::u16string> Utf16FromUtf8(const std::string& text);

// text in UTF-8. Windows file names may hold a surrogate without its partner,
// which no UTF-8 text can: it becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

// True when Windows would open path as a device, or may connect through it
// to a program (a named pipe or mail slot), rather than open a file or folder
// on a disk. Opening a serial port can reset what is attached to it, and a
// pipe server sees its client connect, so such a path is refused before any
// system call, a mere probe included, is given it.
bool NamesWindowsDevice(const std::u16string& path);

// True for a path that the wide functions take literally, with nothing
// resolved or normalised: \\?\ and \??\, with backslashes.
bool IsVerbatimPath(const std::u16string& path);

// The \\?\ form of a full path (a drive, UNC or \\.\ path with "." and ".."
// already resolved), with which the wide functions reach past 260
// characters: C:\a becomes \\?\C:\a and \\server\share\a becomes
// \\?\UNC\server\share\a, with every '/' made a '\', as that form takes only
// backslashes. A verbatim path is answered as it stands.
std::u16string LongPathForm(const std::u16string& fullPath);

}  // namespace platform
