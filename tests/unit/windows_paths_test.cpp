// The text of Windows paths before the DLL gives it to a system call: which
// host text is UTF-8 (else it is read in the ANSI code page), the way to
// UTF-16 and back, the paths refused because they name a device or a pipe,
// and the \\?\ form that reaches past 260 characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowsPaths.h"

namespace {

// Readable in a failure message: ASCII as it is, all else as \uXXXX.
std::string Shown(const std::u16string& text)
{
    std::string shown;
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            shown.push_back(static_cast<char>(unit));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            shown += escape;
        }
    }
    return shown;
}

// As a worked case, E9 A1 94 carries the bits 1001, 100001 and 010100, which join to 0x9854.
// Overlong forms, surrogate halves, code points past U+10FFFF and cut sequences all give nullopt.
// So does a lone Latin-1 byte such as 0xEF before ASCII.
TEST(Utf16FromUtf8, TakesWellFormedUtf8AndNothingElse)
{
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::u16string> utf16;  // nothing: not UTF-8, so read in the ANSI code page
    } cases[] = {
        {"empty", "", u""},
        {"ASCII path", "C:\\Overlays\\face.png", u"C:\\Overlays\\face.png"},
        {"Latin letters", "na\xC3\xAFve-\xC3\xBC.png", u"na\u00EFve-\u00FC.png"},
        {"CJK, outside every Western code page", "\xE9\xA1\x94.png", u"\u9854.png"},
        {"outside the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"lowest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
         std::u16string(u"\u0000\u0080\u0800\U00010000", 5)},
        {"Latin-1 byte, as the ANSI code page writes it", "na\xEFve.png", std::nullopt},
        {"continuation byte alone", "\x80.png", std::nullopt},
        {"sequence cut by the end", "face\xE9\xA1", std::nullopt},
        {"sequence cut by ASCII", "\xE9\xA1.png", std::nullopt},
        {"two bytes for ASCII", "\xC0\xAF", std::nullopt},
        {"two bytes for U+007F", "\xC1\xBF", std::nullopt},
        {"three bytes for U+07FF", "\xE0\x9F\xBF", std::nullopt},
        {"four bytes for U+FFFF", "\xF0\x8F\xBF\xBF", std::nullopt},
        {"surrogate half", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"byte that starts nothing", "\xF5\x80\x80\x80", std::nullopt},
        {"0xFF", "\xFF", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::u16string> utf16 = platform::Utf16FromUtf8(c.bytes);
        // Asserted so that a mismatch stops before either empty optional is dereferenced.
        ASSERT_EQ(utf16.has_value(), c.utf16.has_value());
        if (utf16) {
            // Compared through Shown so a failure prints escapes rather than raw units.
            EXPECT_EQ(Shown(*utf16), Shown(*c.utf16));
        }
    }
}

// Each unpaired surrogate becomes EF BF BD, the UTF-8 of U+FFFD, one per unit, so a pair in the
// wrong order gives two of them. A true pair such as U+1F600 yields the four bytes F0 9F 98 80.
TEST(Utf8FromUtf16, GivesUtf8ThatComesBackTheSame)
{
    const struct {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"ASCII", u"D:\\plugins\\", "D:\\plugins\\"},
        {"Latin letters", u"C:\\Users\\J\u00FCrgen\\", "C:\\Users\\J\xC3\xBCrgen\\"},
        {"CJK", u"C:\\\u30E6\u30FC\u30B6\u30FC\\", "C:\\\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC\\"},
        {"surrogate pair", u"\U0001F600\\", "\xF0\x9F\x98\x80\\"},
        {"three-byte edge", u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"high surrogate alone", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xEF\xBF\xBD" "b"},
        {"low surrogate alone", std::u16string{char16_t(0xDE00), u'\\'}, "\xEF\xBF\xBD\\"},
        {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, "a\xEF\xBF\xBD"},
        {"pair in the wrong order", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string utf8 = platform::Utf8FromUtf16(c.utf16);
        EXPECT_EQ(utf8, c.utf8);
        // Whatever Utf8FromUtf16 writes, replacements included, must be accepted by Utf16FromUtf8.
        const std::optional<std::u16string> back = platform::Utf16FromUtf8(utf8);
        ASSERT_TRUE(back.has_value()) << "not valid UTF-8";
        // The round trip is compared only when no U+FFFD was written, since a replaced surrogate
        // cannot come back as itself.
        if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(Shown(*back), Shown(c.utf16));
        }
    }
}

struct DeviceCase {
    std::u16string path;
    bool device;
};

// Checks each case and names a failing path through Shown.
void ExpectDeviceVerdicts(const std::vector<DeviceCase>& cases)
{
    for (const DeviceCase& c : cases)
        EXPECT_EQ(platform::NamesWindowsDevice(c.path), c.device) << Shown(c.path);
}

// Only the last component counts, and it is compared without regard to case. A device name there
// is refused even with an extension, trailing dots or spaces, or a colon and stream after it. COM
// and LPT take the digits 0 to 9 and the superscripts one to three, but not COM10 or superscript
// four. A device name in a folder gives false, as do a trailing backslash, a bare drive and the
// empty path.
TEST(NamesWindowsDevice, RefusesEveryDeviceNameInTheLastComponent)
{
    ExpectDeviceVerdicts({
        {uR"(CON)", true},
        {uR"(nul)", true},
        {uR"(C:\Overlays\NUL.png)", true},
        {uR"(C:/Overlays/aux.tar.gz)", true},
        {uR"(Overlays\prn)", true},
        {uR"(C:NUL)", true},
        {uR"(C:\x\COM1)", true},
        {uR"(C:\x\com0.png)", true},
        {uR"(C:\x\COM9.gif)", true},
        {uR"(C:\x\LPT1)", true},
        {uR"(C:\x\lpt0.jpg)", true},
        {u"C:\\x\\COM\u00B9.png", true},
        {u"C:\\x\\LPT\u00B2", true},
        {u"C:\\x\\com\u00B3", true},
        {uR"(C:\x\CONIN$)", true},
        {uR"(C:\x\conout$.log)", true},
        {uR"(C:\x\NUL.)", true},
        {uR"(C:\x\NUL...)", true},
        {uR"(C:\x\NUL   )", true},
        {uR"(C:\x\NUL .png)", true},
        {uR"(C:\x\NUL. .png)", true},
        {uR"(C:\x\COM1:)", true},
        {uR"(C:\x\AUX:stream)", true},
        {uR"(C:\x\picture.png)", false},
        {uR"(C:\x\NULL.png)", false},
        {uR"(C:\x\CONSOLE.png)", false},
        {uR"(C:\x\COM.png)", false},
        {uR"(C:\x\COM10.png)", false},
        {uR"(C:\x\LPT.png)", false},
        {uR"(C:\x\COM1x.png)", false},
        {uR"(C:\x\CONIN.png)", false},
        {u"C:\\x\\COM\u2074.png", false},
        {uR"(C:\x\my NUL.png)", false},
        {uR"(C:\x\picture.NUL)", false},
        {uR"(C:\x\picture.png:NUL)", false},
        {uR"(C:\NUL\picture.png)", false},
        {uR"(C:\COM1\cascades\haarcascade_frontalface_default.xml)", false},
        {uR"(C:\x\NUL\)", false},
        {uR"(CON\)", false},
        {uR"(C:)", false},
        {u"", false},
    });
}

TEST(NamesWindowsDevice, RefusesTheDeviceNamespaceAndPipeSharesButNotTheFilesBehindThem)
{
    ExpectDeviceVerdicts({
        {uR"(\\.\pipe\overlay.png)", true},
        {uR"(//./pipe/overlay.png)", true},
        {uR"(\\./PIPE\overlay.png)", true},
        {uR"(\\.\COM1)", true},
        {uR"(\\.\PhysicalDrive0)", true},
        {uR"(\\.\C:)", true},
        {uR"(\\.\mailslot\x)", true},
        {uR"(\\?\GLOBALROOT\Device\Null)", true},
        {uR"(\\?\globalroot\Device\HarddiskVolume1\x.png)", true},
        {uR"(\\?\pipe\overlay.png)", true},
        {uR"(\\?\COM1)", true},
        {uR"(\\?\C:)", true},
        {uR"(\\?\CONIN$)", true},
        {uR"(\??\pipe\overlay.png)", true},
        {uR"(\??\GLOBALROOT\Device\Null)", true},
        {uR"(\\?\UNC\server\pipe\overlay.png)", true},
        {uR"(\\?\UNC\server\MailSlot\x)", true},
        {uR"(\\server\pipe\overlay.png)", true},
        {uR"(\\127.0.0.1\PIPE\overlay.png)", true},
        {uR"(//server/pipe/overlay.png)", true},
        {uR"(\\server\pipe.\overlay.png)", true},
        {uR"(\\server\mailslot\x)", true},
        {uR"(\\?\C:\x\NUL.png)", true},
        {uR"(\\server\share\COM1.png)", true},
        {uR"(\\?\C:\x\picture.png)", false},
        {uR"(\\?\c:\)", false},
        {uR"(\\.\C:\x\picture.png)", false},
        {uR"(\\?\UNC\server\share\picture.png)", false},
        {uR"(\\.\UNC\server\share\picture.png)", false},
        {uR"(\\?\Volume{0b7e6a1c-0000-0000-0000-100000000000}\picture.png)", false},
        {uR"(\??\C:\x\picture.png)", false},
        {uR"(\\server\share\picture.png)", false},
        {uR"(\\server\pipes\picture.png)", false},
        {uR"(\\server\share\pipe\picture.png)", false},
        {uR"(\\pipe\share\picture.png)", false},
        {uR"(\pipe\picture.png)", false},
        {uR"(C:\pipe\picture.png)", false},
        {uR"(C:\x\GLOBALROOT\picture.png)", false},
    });
}

TEST(LongPathForm, MakesTheVerbatimFormOfEveryKindOfFullPath)
{
    // Three hundred characters in one component push the path past 260.
    const std::u16string longName(300, u'x');
    const struct {
        std::u16string fullPath;
        std::u16string longForm;
    } cases[] = {
        {uR"(C:\Overlays\face.png)", uR"(\\?\C:\Overlays\face.png)"},
        {uR"(C:/Overlays\sub/face.png)", uR"(\\?\C:\Overlays\sub\face.png)"},
        {u"C:\\" + longName + u"\\face.png", u"\\\\?\\C:\\" + longName + u"\\face.png"},
        {uR"(\\server\share\face.png)", uR"(\\?\UNC\server\share\face.png)"},
        {uR"(//server/share/face.png)", uR"(\\?\UNC\server\share\face.png)"},
        {uR"(\\.\C:\Overlays\face.png)", uR"(\\?\C:\Overlays\face.png)"},
        {uR"(\\.\UNC\server\share\face.png)", uR"(\\?\UNC\server\share\face.png)"},
        {uR"(//?/C:/Overlays/face.png)", uR"(\\?\C:\Overlays\face.png)"},
        // Taken literally: nothing may be changed in them.
        {uR"(\\?\C:\Overlays\face.png)", uR"(\\?\C:\Overlays\face.png)"},
        {uR"(\\?\C:\Overlays/face.png)", uR"(\\?\C:\Overlays/face.png)"},
        {uR"(\\?\UNC\server\share\face.png)", uR"(\\?\UNC\server\share\face.png)"},
        {uR"(\??\C:\Overlays\face.png)", uR"(\??\C:\Overlays\face.png)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(platform::LongPathForm(c.fullPath)), Shown(c.longForm)) << Shown(c.fullPath);
        EXPECT_TRUE(platform::IsVerbatimPath(platform::LongPathForm(c.fullPath))) << Shown(c.fullPath);
    }
    for (const std::u16string notVerbatim : {uR"(C:\face.png)", uR"(\\.\C:\face.png)", uR"(//?/C:/face.png)",
                                              uR"(\\server\share\face.png)", uR"(face.png)"})
        EXPECT_FALSE(platform::IsVerbatimPath(notVerbatim)) << Shown(notVerbatim);
}

}  // namespace
