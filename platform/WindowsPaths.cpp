// The text rules of Windows paths: UTF-8 and UTF-16, device names and the
// long form. No system call and no system header.
#include "platform/WindowsPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

namespace {

using Path = std::u16string_view;

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point whose UTF-8 sequence starts at text[at], and the length of
// that sequence; a length of 0 when no well-formed sequence starts there.
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Decoded DecodeUtf8At(const std::string& text, std::size_t at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    // The lead byte sets the length, and limits the second byte so that no
    // longer form than needed, no surrogate and nothing past U+10FFFF passes.
    std::size_t length = 0;
    std::uint8_t secondLowest = 0x80;
    std::uint8_t secondHighest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLowest = lead == 0xE0 ? 0xA0 : 0x80;
        secondHighest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLowest = lead == 0xF0 ? 0x90 : 0x80;
        secondHighest = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (text.size() - at < length || byte(at + 1) < secondLowest || byte(at + 1) > secondHighest)
        return {};
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    return {codePoint, length};
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    const auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// text against an upper-case ASCII word, in any case.
bool IsWord(Path text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (AsciiUpper(text[i]) != static_cast<char16_t>(word[i]))
            return false;
    return true;
}

bool StartsWithWord(Path text, std::string_view word)
{
    return text.size() >= word.size() && IsWord(text.substr(0, word.size()), word);
}

// Windows reads a name without the dots and spaces at its end.
Path WithoutTrailingDotsAndSpaces(Path name)
{
    while (!name.empty() && (name.back() == u'.' || name.back() == u' '))
        name.remove_suffix(1);
    return name;
}

// The part up to the next separator, or to the end.
Path ComponentAt(Path path)
{
    return path.substr(0, std::min(path.size(), path.find_first_of(u"\\/")));
}

// A digit after COM or LPT: 0 to 9, or the superscript one, two or three
// that Windows takes for the same ports.
bool IsPortDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Windows takes a reserved name for its device whatever follows the first
// dot or colon (an extension, a stream) and with spaces before it: "nul",
// "NUL.png", "nul .png" and "COM1:" all name a device.
bool IsReservedDeviceName(Path component)
{
    Path name = component.substr(0, std::min(component.size(), component.find_first_of(u".:")));
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    for (const char* reserved : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (IsWord(name, reserved))
            return true;
    return name.size() == 4 && (StartsWithWord(name, "COM") || StartsWithWord(name, "LPT")) && IsPortDigit(name[3]);
}

// The last component: after the last separator, or after the drive of a
// drive-relative path such as C:NUL.
Path LastComponent(Path path)
{
    const std::size_t separator = path.find_last_of(u"\\/");
    if (separator != Path::npos)
        return path.substr(separator + 1);
    return path.size() >= 2 && path[1] == u':' ? path.substr(2) : path;
}

// server\share\...: the share PIPE or MAILSLOT of any machine, this one
// included, reaches its named pipes or mail slots.
bool IsPipeOrMailslotShare(Path afterTwoSeparators)
{
    const Path server = ComponentAt(afterTwoSeparators);
    if (server.size() == afterTwoSeparators.size())
        return false;
    const Path share = WithoutTrailingDotsAndSpaces(ComponentAt(afterTwoSeparators.substr(server.size() + 1)));
    return IsWord(share, "PIPE") || IsWord(share, "MAILSLOT");
}

bool IsDriveRoot(Path path)
{
    const char16_t letter = AsciiUpper(path.empty() ? u'\0' : path[0]);
    return path.size() >= 3 && letter >= u'A' && letter <= u'Z' && path[1] == u':' && IsSeparator(path[2]);
}

// Volume{GUID}\ and what lies below it.
bool IsVolumeRoot(Path path)
{
    const std::size_t close = path.find(u'}');
    return StartsWithWord(path, "VOLUME{") && close != Path::npos && close + 1 < path.size() &&
           IsSeparator(path[close + 1]);
}

// \\.\, \\?\ (with either separator) and \??\: what follows is an object of
// the system's device namespace, not a path that is resolved against a disk.
bool HasDeviceNamespacePrefix(Path path)
{
    if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[3]))
        return false;
    return (IsSeparator(path[1]) && (path[2] == u'.' || path[2] == u'?')) || (path[1] == u'?' && path[2] == u'?');
}

// In the device namespace only a drive (C:\...), a share (UNC\server\share)
// or a volume's root (Volume{GUID}\...) leads to files; all else names a
// device: COM1, PhysicalDrive0, pipe\name, GLOBALROOT\Device\..., and a
// bare C: is the volume itself.
bool NamespacePathNamesDevice(Path afterPrefix)
{
    if (IsDriveRoot(afterPrefix) || IsVolumeRoot(afterPrefix))
        return false;
    if (afterPrefix.size() > 4 && StartsWithWord(afterPrefix, "UNC") && IsSeparator(afterPrefix[3]))
        return IsPipeOrMailslotShare(afterPrefix.substr(4));
    return true;
}

}  // namespace

std::optional<std::u16string> Utf16FromUtf8(const std::string& text)
{
    std::u16string utf16;
    utf16.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = DecodeUtf8At(text, at);
        if (decoded.length == 0)
            return std::nullopt;
        AppendUtf16(utf16, decoded.codePoint);
        at += decoded.length;
    }
    return utf16;
}

std::string Utf8FromUtf16(const std::u16string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            AppendUtf8(utf8, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(utf8, kReplacementCharacter);
        } else {
            AppendUtf8(utf8, unit);
        }
    }
    return utf8;
}

bool NamesWindowsDevice(const std::u16string& text)
{
    const Path path(text);
    if (HasDeviceNamespacePrefix(path) && NamespacePathNamesDevice(path.substr(4)))
        return true;
    if (!HasDeviceNamespacePrefix(path) && path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        IsPipeOrMailslotShare(path.substr(2)))
        return true;
    return IsReservedDeviceName(LastComponent(path));
}

bool IsVerbatimPath(const std::u16string& path)
{
    return path.rfind(u"\\\\?\\", 0) == 0 || path.rfind(u"\\??\\", 0) == 0;
}

std::u16string LongPathForm(const std::u16string& fullPath)
{
    if (IsVerbatimPath(fullPath))
        return fullPath;
    std::u16string path = fullPath;
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    if (path.rfind(u"\\\\.\\", 0) == 0 || path.rfind(u"\\\\?\\", 0) == 0)
        return u"\\\\?\\" + path.substr(4);
    if (path.rfind(u"\\\\", 0) == 0)
        return u"\\\\?\\UNC\\" + path.substr(2);
    return u"\\\\?\\" + path;
}

}  // namespace platform
