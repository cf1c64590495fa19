// The declared parameter table: declarations, lookups by number, and the
// answers for undeclared numbers and out-of-range positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ffgl/FFGLMixed.h"
#include "ffgl/FFGLPluginManager.h"

namespace {

// Opens the declaration operations to the tests.
class TableProbe : public CFFGLPluginManager {
public:
    TableProbe() : CFFGLPluginManager(false) {}
    using CFFGLPluginManager::DeclareFileParameter;
    using CFFGLPluginManager::DeclareOptionParameter;
    using CFFGLPluginManager::DeclareParameter;
    using CFFGLPluginManager::RaiseParameterEvent;
    using CFFGLPluginManager::SetMaxInputs;
    using CFFGLPluginManager::SetMinInputs;
    using CFFGLPluginManager::SetOptionElement;
};

// Returns the default's low 32 bits, a float's bit pattern, so NaN compares exactly. It also
// checks that the high half is zero.
std::uint32_t DefaultBits(const TableProbe& table, std::uint32_t index)
{
    const FFMixed answer = table.GetParameterDefault(index);
    EXPECT_EQ(answer.Bits >> 32, 0u) << "a float default leaves the high half zero";
    return LowUInt32(answer);
}

TEST(ParameterTable, UndeclaredNumbersGetTheUndeclaredAnswers)
{
    TableProbe empty;
    TableProbe filled;
    filled.DeclareParameter(0, "Amount", FF_TYPE_STANDARD, 0.5f);
    std::vector<std::string> extensions{"png"};
    filled.DeclareFileParameter(1, "Image", extensions, "");

    EXPECT_EQ(empty.GetNumParameters(), 0u);
    // The empty and the filled table must answer alike for numbers never declared: null for names,
    // FF_FAIL for types and counts, 0 for extension and separator counts, empty text for group and
    // display name.
    for (const TableProbe* table : {&empty, &filled}) {
        for (std::uint32_t index : {7u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(index);
            EXPECT_EQ(table->GetParameterName(index), nullptr);
            // Compared over all 64 bits: the whole answer must equal FF_FAIL.
            EXPECT_EQ(table->GetParameterDefault(index).Bits, FF_FAIL);
            EXPECT_EQ(table->GetParameterType(index), FF_FAIL);
            EXPECT_EQ(table->GetNumParameterElements(index), FF_FAIL);
            EXPECT_EQ(table->GetParameterUsage(index), FF_FAIL);
            EXPECT_EQ(table->GetParameterElementName(index, 0), nullptr);
            EXPECT_EQ(table->GetParameterElementDefault(index, 0), FF_FAIL);
            float min = -5.0f, max = -5.0f;
            table->GetParameterRange(index, min, max);
            // The range is overwritten with 0 to 1 even for an undeclared number, replacing the
            // caller's -5 values.
            EXPECT_EQ(min, 0.0f);
            EXPECT_EQ(max, 1.0f);
            EXPECT_EQ(table->GetNumFileParameterExtensions(index), 0u);
            EXPECT_EQ(table->GetFileParameterExtension(index, 0), nullptr);
            EXPECT_EQ(table->GetParameterVisibility(index), FF_FAIL);
            EXPECT_EQ(table->GetNumElementSeparators(index), 0u);
            EXPECT_EQ(table->GetSeparatorElementIndex(index, 0), FF_FAIL);
            EXPECT_EQ(table->GetParameterGroup(index), "");
            EXPECT_EQ(table->GetParameterDisplayName(index), "");
        }
    }
    TableProbe writable;
    // Setting an element value in a table with no parameters fails.
    EXPECT_EQ(writable.SetParameterElementValue(0, 0, 1.0f), FF_FAIL);
}

TEST(ParameterTable, DefaultsAreClampedOnlyForStandardParameters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::uint32_t type;
        float declared;
        float stored;
    };
    // Standard defaults are clamped to 0..1: 1.5 becomes 1.0 and -0.25 becomes 0.0. NaN passes
    // through with its bits unchanged. Boolean and option defaults are stored as given, out of
    // range or not.
    const Case cases[] = {
        {FF_TYPE_STANDARD, 1.5f, 1.0f},  {FF_TYPE_STANDARD, -0.25f, 0.0f}, {FF_TYPE_STANDARD, 0.7f, 0.7f},
        {FF_TYPE_STANDARD, 1.0f, 1.0f},  {FF_TYPE_STANDARD, nan, nan},     {FF_TYPE_BOOLEAN, 2.0f, 2.0f},
        {FF_TYPE_BOOLEAN, -3.0f, -3.0f}, {FF_TYPE_OPTION, 6.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", declared " << c.declared);
        TableProbe table;
        table.DeclareParameter(0, "P", c.type, c.declared);
        EXPECT_EQ(DefaultBits(table, 0), FloatBits(c.stored));
    }
    // An option list keeps its default as given, whatever its element count.
    TableProbe options;
    options.DeclareOptionParameter(0, "Mode", 5, 6.0f);
    EXPECT_EQ(DefaultBits(options, 0), FloatBits(6.0f));
}

TEST(ParameterTable, PlainParameterHasOneUnnamedElementAndTheFreshRecordValues)
{
    TableProbe table;
    table.DeclareParameter(3, "Amount", FF_TYPE_STANDARD, 0.5f);

    EXPECT_EQ(table.GetNumParameters(), 1u);
    EXPECT_STREQ(table.GetParameterName(3), "Amount");
    EXPECT_EQ(table.GetParameterType(3), FF_TYPE_STANDARD);
    EXPECT_EQ(table.GetNumParameterElements(3), 1u);
    EXPECT_STREQ(table.GetParameterElementName(3, 0), "");
    // The one element has an empty name and a default of 0.0, not the parameter's 0.5.
    EXPECT_EQ(table.GetParameterElementDefault(3, 0), FloatBits(0.0f));
    EXPECT_EQ(table.GetParameterElementName(3, 1), nullptr);
    EXPECT_EQ(table.GetParameterElementDefault(3, 1), FF_FAIL);
    EXPECT_EQ(table.GetParameterUsage(3), 0u);
    EXPECT_EQ(table.GetParameterVisibility(3), 1u);
    EXPECT_EQ(table.GetNumElementSeparators(3), 0u);
    EXPECT_EQ(table.GetSeparatorElementIndex(3, 0), FF_FAIL);
    EXPECT_EQ(table.GetNumFileParameterExtensions(3), 0u);
    float min = -1.0f, max = -1.0f;
    table.GetParameterRange(3, min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 1.0f);
    // The id is the declarer's number, not the position in the table.
    EXPECT_EQ(table.GetParameterName(0), nullptr);
}

TEST(ParameterTable, OptionElementsAreNamedOnlyWithinTheirCount)
{
    TableProbe table;
    table.DeclareOptionParameter(0, "Mode", 2, 1.0f);
    table.SetOptionElement(0, 0, "First", 0.0f);
    table.SetOptionElement(0, 1, "Second", 1.0f);
    // Positions must be below the declared count of 2; undeclared numbers add no parameter, so the
    // count stays 1.
    table.SetOptionElement(0, 2, "Beyond", 2.0f);   // position == count: ignored
    table.SetOptionElement(9, 0, "Nowhere", 3.0f);  // undeclared: ignored

    EXPECT_EQ(table.GetParameterType(0), FF_TYPE_OPTION);
    EXPECT_EQ(table.GetNumParameterElements(0), 2u);
    EXPECT_STREQ(table.GetParameterElementName(0, 0), "First");
    EXPECT_STREQ(table.GetParameterElementName(0, 1), "Second");
    EXPECT_EQ(table.GetParameterElementDefault(0, 1), FloatBits(1.0f));
    EXPECT_EQ(table.GetParameterElementName(0, 2), nullptr);
    EXPECT_EQ(table.GetNumParameters(), 1u);
    float min = -1.0f, max = -1.0f;
    table.GetParameterRange(0, min, max);
    EXPECT_EQ(min, 0.0f);
    // An option list still reports the range 0 to 1.
    EXPECT_EQ(max, 1.0f);

    TableProbe none;
    none.DeclareOptionParameter(0, "Empty", 0, 0.0f);
    // A count of zero is accepted and gives no elements.
    EXPECT_EQ(none.GetNumParameterElements(0), 0u);
}

TEST(ParameterTable, FileParameterTakesOverItsExtensionsAndAnswersItsDefaultText)
{
    TableProbe table;
    std::vector<std::string> extensions{"png", "jpg"};
    table.DeclareFileParameter(0, "Image", extensions, "");
    std::vector<std::string> more{"xml"};
    table.DeclareFileParameter(1, "Cascade", more, "/tmp/a.xml");

    // The extensions vector is emptied, so the table has taken its strings over.
    EXPECT_TRUE(extensions.empty());
    EXPECT_EQ(table.GetParameterType(0), FF_TYPE_FILE);
    EXPECT_EQ(table.GetNumParameterElements(0), 0u);
    EXPECT_EQ(table.GetNumFileParameterExtensions(0), 2u);
    EXPECT_STREQ(table.GetFileParameterExtension(0, 1), "jpg");
    // Positions at or past the extension count answer null.
    EXPECT_EQ(table.GetFileParameterExtension(0, 2), nullptr);

    // The default is the address of the record's own text, never null.
    const auto* emptyDefault = static_cast<const char*>(table.GetParameterDefault(0).PointerValue);
    ASSERT_NE(emptyDefault, nullptr);
    EXPECT_STREQ(emptyDefault, "");
    EXPECT_STREQ(static_cast<const char*>(table.GetParameterDefault(1).PointerValue), "/tmp/a.xml");
}

TEST(ParameterTable, DuplicateNumbersAreCountedButOnlyTheFirstIsFound)
{
    TableProbe table;
    table.DeclareOptionParameter(4, "First", 1, 0.0f);
    table.DeclareOptionParameter(4, "Second", 3, 0.0f);
    table.SetOptionElement(4, 0, "Named", 0.5f);
    table.SetOptionElement(4, 2, "OnlyInSecond", 0.5f);

    // Both declarations are counted. Lookups and SetOptionElement reach only the first, which has
    // one element, so position 2 is ignored although the second has three.
    EXPECT_EQ(table.GetNumParameters(), 2u);
    EXPECT_STREQ(table.GetParameterName(4), "First");
    EXPECT_EQ(table.GetNumParameterElements(4), 1u);
    EXPECT_STREQ(table.GetParameterElementName(4, 0), "Named");
    EXPECT_EQ(table.GetParameterElementName(4, 2), nullptr);
}

TEST(ParameterTable, ElementValuesAreSetWithinTheElementCount)
{
    TableProbe table;
    table.DeclareOptionParameter(0, "Mode", 2, 0.0f);
    // The value written is what GetParameterElementDefault then answers.
    EXPECT_EQ(table.SetParameterElementValue(0, 1, 0.75f), FF_SUCCESS);
    EXPECT_EQ(table.GetParameterElementDefault(0, 1), FloatBits(0.75f));
    // Position 2 is not below the count of 2, and parameter 1 is undeclared, so both writes fail.
    EXPECT_EQ(table.SetParameterElementValue(0, 2, 0.5f), FF_FAIL);
    EXPECT_EQ(table.SetParameterElementValue(1, 0, 0.5f), FF_FAIL);
}

TEST(ParameterTable, EventsAreHandedOutUpToTheCapacityAndThenCleared)
{
    TableProbe table;
    for (std::uint32_t index = 0; index < 3; ++index)
        table.DeclareParameter(index, "P", FF_TYPE_STANDARD, 0.0f);
    table.RaiseParameterEvent(0, 0x1);
    table.RaiseParameterEvent(2, 0x100000000ull);
    // Flags for one parameter are OR-ed together in 64 bits: 0x100000000 | 0x4 gives 0x100000004.
    // The pending count counts parameters with flags, not raises.
    table.RaiseParameterEvent(2, 0x4);
    table.RaiseParameterEvent(9, 0x1);  // undeclared: nothing
    EXPECT_EQ(table.GetNumPendingParameterEvents(), 2u);

    ParameterEventStruct entries[2];
    // Filled with 0xAB so any byte the take writes shows as changed.
    std::memset(entries, 0xAB, sizeof entries);
    EXPECT_EQ(table.TakeParameterEvents(entries, 0), 0u);
    EXPECT_EQ(table.GetNumPendingParameterEvents(), 2u);
    EXPECT_EQ(entries[0].ParameterNumber, 0xABABABABu) << "capacity 0 writes nothing";

    // Events are handed out in table order up to the capacity; parameter 2 stays pending.
    EXPECT_EQ(table.TakeParameterEvents(entries, 1), 1u);
    EXPECT_EQ(entries[0].ParameterNumber, 0u);
    EXPECT_EQ(entries[0].eventFlags, 0x1u);
    EXPECT_EQ(entries[1].ParameterNumber, 0xABABABABu);
    std::uint32_t gap = 0;
    // Reads bytes 4 to 7 of the entry, between the 32-bit number and the 64-bit flags.
    std::memcpy(&gap, reinterpret_cast<const char*>(&entries[0]) + 4, sizeof gap);
    EXPECT_EQ(gap, 0xABABABABu) << "the alignment gap is left alone";

    EXPECT_EQ(table.TakeParameterEvents(entries, 2), 1u);
    EXPECT_EQ(entries[0].ParameterNumber, 2u);
    EXPECT_EQ(entries[0].eventFlags, 0x100000004ull);
    EXPECT_EQ(table.GetNumPendingParameterEvents(), 0u);
    // Taken events are cleared, so a further take finds none.
    EXPECT_EQ(table.TakeParameterEvents(entries, 2), 0u);
}

TEST(ParameterTable, InputCountsAndCapabilityFlagsAreStoredAsGiven)
{
    TableProbe table;
    // A fresh table has zero input counts, time supported, and top-left orientation neither
    // supported nor enabled.
    EXPECT_EQ(table.GetMinInputs(), 0);
    EXPECT_EQ(table.GetMaxInputs(), 0);
    EXPECT_TRUE(table.IsTimeSupported());
    EXPECT_FALSE(table.IsTopLeftTextureOrientationSupported());
    // A negative minimum is stored without any check.
    table.SetMinInputs(-1);
    table.SetMaxInputs(2);
    EXPECT_EQ(table.GetMinInputs(), -1);
    EXPECT_EQ(table.GetMaxInputs(), 2);
    EXPECT_EQ(table.IsTopLeftTextureOrientationEnabled(), 0u);
    table.EnableTopLeftTextureOrientation();
    EXPECT_EQ(table.IsTopLeftTextureOrientationEnabled(), 1u);
}

}  // namespace
