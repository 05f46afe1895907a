/*
 * Tests how a set of named properties is written to XML and read back, and how single properties
 * convert to text, copy and notify. Properties live outside the set and join it under a name;
 * writing takes them in name order, and reading matches elements by name and passes defined values
 * through the text form of each type. Malformed text changes nothing, but a value that a property
 * rejects stops the read halfway, with the earlier values already replaced. The small owner type
 * below supplies the set for most of the read tests.
 */
#include "common/PropertySet.h"
#include "common/PropertyImpl.h"

#include <gtest/gtest.h>

#include <vector>

using common::PropertyImpl;
using common::PropertySet;

namespace
{
// Records the properties named in the change events of a set.
struct ChangeRecorder : common::Observer<common::PropertyChangeEvent>
{
    explicit ChangeRecorder(PropertySet& set) { set.addObserver(this); }
    void observe(const common::PropertyChangeEvent& event) override { changed.push_back(event.property); }
    // Repeated events for one property are kept, so the size is the number of events.
    std::vector<common::Property*> changed;
};

// The owner of a small set, as the preferences hold theirs.
struct Preferences
{
    PropertyImpl<bool> rememberMe;
    PropertyImpl<juce::String> userIRsFolder;
    PropertyImpl<int> count;
    // Declared last, so it is destroyed before the properties it refers to. The other order works
    // too, as EitherSideMayGoFirst checks.
    PropertySet set;

    Preferences()
    {
        // The type is a label that goes into the XML as it is. Reading does not depend on it:
        // other tests read values with an empty or missing type attribute.
        rememberMe.setType("bool");
        userIRsFolder.setType("vq::String");
        count.setType("int");
        set.addProperty("rememberMe", &rememberMe);
        set.addProperty("userIRsFolder", &userIRsFolder);
        set.addProperty("count", &count);
    }
};

// A value type without a text form for the XML.
struct Reference : PropertyImpl<juce::String>
{
    bool isSerializable() const override { return false; }
};
} // namespace

TEST(PropertySet, EmptySetWritesTheBareRoot)
{
    PropertySet set;
    EXPECT_EQ(set.toXmlText(), "<properties>\n</properties>");
}

TEST(PropertySet, WritesDefinedValuesAndEmptyElementsForTheOthers)
{
    PropertyImpl<bool> rememberMe;
    PropertyImpl<juce::String> userIRsFolder;
    rememberMe.setType("bool");
    userIRsFolder.setType("vq::String");
    PropertySet set;
    set.addProperty("userIRsFolder", &userIRsFolder);
    set.addProperty("rememberMe", &rememberMe);
    rememberMe.setValue(true);

    // Names decide the order: rememberMe was added second but is written first. An undefined
    // property becomes an empty element with no line break after it, so the closing root tag
    // follows directly.
    EXPECT_EQ(set.toXmlText(), "<properties>\n"
                               "<property name=\"rememberMe\" defined=\"1\" type=\"bool\">1</property>\n"
                               "<property name=\"userIRsFolder\" defined=\"0\" type=\"vq::String\"/></properties>");
}

TEST(PropertySet, NonSerializableValuesAreWrittenUndefined)
{
    Reference reference;
    // Setting a value defines the property, yet it is written with defined 0, since there is no
    // text that could bring the value back. The type is empty because none was set.
    reference.setValue("cabinet size 2x12");
    PropertySet set;
    set.addProperty("size", &reference);
    EXPECT_EQ(set.toXmlText(), "<properties>\n<property name=\"size\" defined=\"0\" type=\"\"/></properties>");
}

TEST(PropertySet, ValuesWithMarkupCharactersRoundTrip)
{
    // The entries cover markup characters, the end mark of a CDATA section, blank and empty text,
    // text that looks like an entity, and carriage returns. The last need special care, because an
    // XML parser turns "\r\n" and a lone "\r" into "\n" unless the return is written as a
    // character reference.
    const std::vector<juce::String> values{"a < b",
                                           "x & y",
                                           "say \"hi\" it's",
                                           "]]>",
                                           "a]]>b<c",
                                           "<![CDATA[x]]>]]>",
                                           "   ",
                                           "",
                                           "one\ntwo",
                                           "&amp;",
                                           "tab\there",
                                           ">",
                                           "]]",
                                           juce::String::fromUTF8("caf\xc3\xa9 \xe2\x82\xac"),
                                           "R&D; &#65; &lt;",
                                           "carriage\rreturn",
                                           "windows\r\nline",
                                           "\r",
                                           " \r\n ",
                                           "a<b\rc",
                                           "]]>\r]]>"};

    for (const auto& value : values)
    {
        Preferences written;
        written.userIRsFolder.setValue(value);
        const auto text = written.set.toXmlText();

        Preferences read;
        ASSERT_TRUE(read.set.fromXmlText(text)) << text;
        // An empty string is a defined value and must not come back as an undefined property.
        EXPECT_TRUE(read.userIRsFolder.isDefined()) << text;
        EXPECT_EQ(read.userIRsFolder.getValue(), value) << text;
        EXPECT_EQ(read.set.toXmlText(), text);
        EXPECT_EQ(written.set.toXmlElement()->getTagName(), "properties") << text;
    }
}

TEST(PropertySet, ValueWithLessThanUsesCDataAndGreaterThanAloneDoesNot)
{
    Preferences prefs;
    prefs.userIRsFolder.setValue("a<b");
    EXPECT_TRUE(prefs.set.toXmlText().contains("><![CDATA[a<b]]></property>"));
    prefs.userIRsFolder.setValue("a>b");
    EXPECT_TRUE(prefs.set.toXmlText().contains(">a>b</property>"));
    // The end mark inside the value would close the CDATA section early, so it is split over two
    // sections: the first holds "a]]" and the second ">b<". Read back to back they give the value
    // again.
    prefs.userIRsFolder.setValue("a]]>b<");
    EXPECT_TRUE(prefs.set.toXmlText().contains("<![CDATA[a]]]]><![CDATA[>b<]]>"));
}

TEST(PropertySet, NamesAndTypesAreEscaped)
{
    PropertyImpl<int> odd;
    odd.setType("T<\"&'>");
    PropertySet set;
    const juce::String name = "say \"a\" & <b>";
    set.addProperty(name, &odd);
    odd.setValue(5);

    const auto element = set.toXmlElement();
    ASSERT_EQ(element->getTagName(), "properties");
    ASSERT_NE(element->getFirstChildElement(), nullptr);
    EXPECT_EQ(element->getFirstChildElement()->getStringAttribute("name"), name);
    EXPECT_EQ(element->getFirstChildElement()->getStringAttribute("type"), odd.getType());

    PropertyImpl<int> copy;
    PropertySet other;
    // The name is also the lookup key, so the 5 arrives only if every special character in the
    // name comes through unchanged.
    other.addProperty(name, &copy);
    ASSERT_TRUE(other.fromXmlElement(*element));
    EXPECT_EQ(copy.getValue(), 5);
}

TEST(PropertySet, ReadsFilesWrittenWithoutEscaping)
{
    // The bare ampersand in the folder name is not well-formed XML, but files in this form must
    // stay readable.
    const juce::String old = "<properties>\n"
                             "<property name=\"count\" defined=\"1\" type=\"int\">42</property>\n"
                             "<property name=\"rememberMe\" defined=\"0\" type=\"bool\"/>"
                             "<property name=\"userIRsFolder\" defined=\"1\" type=\"vq::String\">"
                             "/home/me/Rock & Roll > IRs</property>\n"
                             "</properties>";
    Preferences prefs;
    // Set beforehand so that the entry with defined 0 has a flag to clear and a value to leave
    // alone.
    prefs.rememberMe.setValue(true);
    ASSERT_TRUE(prefs.set.fromXmlText(old));
    EXPECT_EQ(prefs.count.getValue(), 42);
    EXPECT_FALSE(prefs.rememberMe.isDefined());
    EXPECT_TRUE(prefs.rememberMe.getValue()) << "an undefined property keeps its value";
    EXPECT_EQ(prefs.userIRsFolder.getValue(), "/home/me/Rock & Roll > IRs");

    // An old CDATA value keeps its ampersands as they are.
    ASSERT_TRUE(prefs.set.fromXmlText("<properties><property name=\"userIRsFolder\" defined=\"1\" type=\"\">"
                                      "<![CDATA[a < b & c &amp;]]></property></properties>"));
    EXPECT_EQ(prefs.userIRsFolder.getValue(), "a < b & c &amp;");
}

TEST(PropertySet, StrayAmpersandRepair)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Predefined entities and complete character references stay as they are. "R&D;" has the shape
    // of an entity but not a predefined name, and "&#;" and "&#x;" have no digits, so their
    // ampersands are escaped. Inside CDATA an ampersand is literal, so the section is copied
    // unchanged, even one that never ends, and the repair resumes after the end mark.
    const std::vector<Case> cases{{"a & b", "a &amp; b"},
                                  {"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;", "&amp;&lt;&gt;&quot;&apos;&#65;&#x41;"},
                                  {"R&D;", "R&amp;D;"},
                                  {"&#;&#x;&", "&amp;#;&amp;#x;&amp;"},
                                  {"<![CDATA[& &amp;]]>&", "<![CDATA[& &amp;]]>&amp;"},
                                  {"<![CDATA[& unterminated", "<![CDATA[& unterminated"}};
    for (const auto& c : cases)
        EXPECT_EQ(PropertySet::repairStrayAmpersands(c.in), c.out) << c.in;
}

TEST(PropertySet, DefinedAttributeOtherThanOneClearsTheFlag)
{
    // Only "1" means defined; a missing attribute, "yes" and "2" act like "0". The 9 in the
    // element is then ignored and the property keeps its 7.
    for (const char* attribute : {" defined=\"0\"", "", " defined=\"yes\"", " defined=\"2\""})
    {
        Preferences prefs;
        prefs.count.setValue(7);
        const juce::String text = juce::String("<properties><property name=\"count\"") + attribute +
                                  " type=\"int\">9</property></properties>";
        ASSERT_TRUE(prefs.set.fromXmlText(text)) << text;
        EXPECT_FALSE(prefs.count.isDefined()) << text;
        EXPECT_EQ(prefs.count.getValue(), 7) << text;
    }
}

TEST(PropertySet, UnknownNamesAndOtherElementsAreSkipped)
{
    Preferences prefs;
    // The tag of the root does not matter, but a child counts only with the exact tag "property"
    // and a name the set knows. The 3 and the 99 are therefore passed over, and the unknown name
    // does not make the read fail.
    ASSERT_TRUE(prefs.set.fromXmlText("<settings><other name=\"count\" defined=\"1\">3</other>"
                                      "<property name=\"nobody\" defined=\"1\">x</property>"
                                      "<Property name=\"count\" defined=\"1\">99</Property>"
                                      "<property name=\"count\" defined=\"1\">12</property></settings>"));
    EXPECT_EQ(prefs.count.getValue(), 12);

    Preferences untouched;
    untouched.count.setValue(4);
    // A property without an element keeps both value and flag, unlike one whose element says
    // defined 0, which loses its flag. Finding nothing to read still counts as success.
    ASSERT_TRUE(untouched.set.fromXmlText("<anything><nothing/></anything>"));
    EXPECT_EQ(untouched.count.getValue(), 4);
    EXPECT_TRUE(untouched.count.isDefined());
}

TEST(PropertySet, EmptyOrMalformedTextFailsAndChangesNothing)
{
    // The second text holds a good value but lacks the closing root tag. The 5 must not be applied
    // before the whole text is known to parse.
    for (const char* text : {"", "<properties><property name=\"count\" defined=\"1\">5</property>", "not xml"})
    {
        Preferences prefs;
        prefs.count.setValue(3);
        EXPECT_FALSE(prefs.set.fromXmlText(text)) << text;
        EXPECT_EQ(prefs.count.getValue(), 3);
        EXPECT_TRUE(prefs.count.isDefined());
    }
}

TEST(PropertySet, RejectedValueStopsTheReadAndKeepsTheOldValue)
{
    Preferences prefs;
    prefs.rememberMe.setValue(true);
    prefs.count.setValue(1);
    // "count" comes first in name order, then "rememberMe", then "userIRsFolder".
    const juce::String text = "<properties>"
                              "<property name=\"count\" defined=\"1\" type=\"int\">8</property>"
                              "<property name=\"rememberMe\" defined=\"1\" type=\"bool\">true</property>"
                              "<property name=\"userIRsFolder\" defined=\"1\" type=\"vq::String\">x</property>"
                              "</properties>";
    // A bool reads "1" and "0" but not "true", so the read fails at the second property. Nothing
    // is rolled back: a caller that needs all or nothing has to keep the old values itself.
    EXPECT_FALSE(prefs.set.fromXmlText(text));
    EXPECT_EQ(prefs.count.getValue(), 8) << "properties read before keep their new values";
    EXPECT_TRUE(prefs.rememberMe.isDefined());
    EXPECT_TRUE(prefs.rememberMe.getValue()) << "the rejected text leaves the old value";
    EXPECT_FALSE(prefs.userIRsFolder.isDefined()) << "the read stops at the rejected value";
}

TEST(PropertySet, ControlCharactersXmlCannotHoldBecomeReplacementCharacters)
{
    Preferences written;
    // XML 1.0 has no way to write U+0001, not even as a character reference, so this round trip
    // cannot be exact. The character comes back as U+FFFD, whose UTF-8 bytes are ef bf bd.
    written.userIRsFolder.setValue(juce::String("a") + juce::String::charToString(1) + "b");
    Preferences read;
    ASSERT_TRUE(read.set.fromXmlText(written.set.toXmlText()));
    // The literal is split because a "b" directly after \xbd would be taken as a further hex digit
    // of the escape.
    EXPECT_EQ(read.userIRsFolder.getValue(), juce::String::fromUTF8("a\xef\xbf\xbd"
                                                                    "b"));
}

TEST(PropertySet, RoundTripKeepsEveryValueAndFlag)
{
    Preferences prefs;
    // A defined false must stay distinct from an undefined property, so the flag and the value are
    // checked separately below.
    prefs.rememberMe.setValue(false);
    prefs.count.setValue(-17);
    const auto text = prefs.set.toXmlText();

    Preferences copy;
    // Defined before the read, so the undefined entry in the text has to clear the flag. The stale
    // string may remain, as undefined values are not written and the two texts still match.
    copy.userIRsFolder.setValue("stale");
    ASSERT_TRUE(copy.set.fromXmlText(text));
    EXPECT_TRUE(copy.rememberMe.isDefined());
    EXPECT_FALSE(copy.rememberMe.getValue());
    EXPECT_EQ(copy.count.getValue(), -17);
    EXPECT_FALSE(copy.userIRsFolder.isDefined());
    EXPECT_EQ(copy.set.toXmlText(), text);
}

TEST(PropertySet, ReadingRaisesNoEventsAndSetValueNotifiesOnce)
{
    Preferences prefs;
    ChangeRecorder recorder(prefs.set);
    ASSERT_TRUE(prefs.set.fromXmlText("<properties><property name=\"count\" defined=\"1\">5</property></properties>"));
    // A read replaces values silently, so an observer that depends on them has to be brought up to
    // date separately afterwards.
    EXPECT_TRUE(recorder.changed.empty());

    prefs.count.setValue(6);
    ASSERT_EQ(recorder.changed.size(), 1u);
    EXPECT_EQ(recorder.changed[0], &prefs.count);
}

TEST(PropertySet, AddingASecondPropertyUnderANameKeepsTheFirst)
{
    Preferences prefs;
    PropertyImpl<int> intruder;
    EXPECT_FALSE(prefs.set.addProperty("count", &intruder));
    EXPECT_EQ(prefs.set.getProperty("count"), &prefs.count);
    // A refused property must stay unattached, since the set does not know it.
    EXPECT_EQ(intruder.getSet(), nullptr);
}

TEST(PropertySet, EitherSideMayGoFirst)
{
    auto set = std::make_unique<PropertySet>();
    {
        // The end of this block destroys the property while the set lives on. It has to leave the
        // set by then, or the lookup and the writing below would follow a dangling pointer.
        PropertyImpl<int> shortLived;
        set->addProperty("gone", &shortLived);
        shortLived.setValue(1);
    }
    EXPECT_EQ(set->getProperty("gone"), nullptr);
    EXPECT_EQ(set->toXmlText(), "<properties>\n</properties>");

    PropertyImpl<int> longLived;
    set->addProperty("kept", &longLived);
    // Here the set goes first and must clear the link held by the property; otherwise the next
    // setValue would notify a destroyed set.
    set.reset();
    EXPECT_EQ(longLived.getSet(), nullptr);
    longLived.setValue(2); // no set left to tell
    EXPECT_EQ(longLived.getValue(), 2);
}

//==============================================================================
TEST(Property, TextFormsOfTheBasicTypes)
{
    PropertyImpl<bool> flag;
    PropertyImpl<int> number;
    PropertyImpl<juce::String> text;
    flag.setValue(true);
    number.setValue(-42);
    text.setValue("free text");
    // The text is "1" or "0" rather than a word, which is the form that fromString accepts for a
    // bool.
    EXPECT_EQ(flag.toString(), "1");
    EXPECT_EQ(number.toString(), "-42");
    EXPECT_EQ(text.toString(), "free text");
    flag.setValue(false);
    EXPECT_EQ(flag.toString(), "0");
}

TEST(Property, FromStringAcceptsNumbersAndRejectsTheRest)
{
    struct Case
    {
        const char* text;
        bool accepted;
        int value; // the int read, when accepted
    };
    // Leading blanks and a plus sign are accepted, and what follows the number is ignored, so
    // "42abc" gives 42. Text that does not start with a number is rejected, and so is 99999999999,
    // which is beyond the 2147483647 a 32-bit int can hold.
    const std::vector<Case> intCases{{"42", true, 42},   {" 7", true, 7},           {"42abc", true, 42},
                                     {"-3", true, -3},   {"abc", false, 0},         {"", false, 0},
                                     {"true", false, 0}, {"99999999999", false, 0}, {"+5", true, 5}};
    for (const auto& c : intCases)
    {
        PropertyImpl<int> number;
        // The property starts undefined but still holds 1000, so the checks show that accepted
        // text sets both flag and value while rejected text touches neither.
        number.setValue(1000);
        number.setUndefined();
        EXPECT_EQ(number.fromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(number.isDefined(), c.accepted) << c.text;
        EXPECT_EQ(number.getValue(), c.accepted ? c.value : 1000) << c.text;
    }

    // "2" is a number but not a bool, so it is rejected instead of counting as true.
    const std::vector<Case> boolCases{{"1", true, 1},      {"0", true, 0},  {" 1 ", true, 1}, {"true", false, 0},
                                      {"false", false, 0}, {"2", false, 0}, {"", false, 0}};
    for (const auto& c : boolCases)
    {
        PropertyImpl<bool> flag;
        flag.setValue(true);
        EXPECT_EQ(flag.fromString(c.text), c.accepted) << c.text;
        EXPECT_TRUE(flag.isDefined()) << "a rejected text leaves the flag as it was: " << c.text;
        // The flag starts as true, so only the accepted "0" may turn it false.
        EXPECT_EQ(flag.getValue(), c.accepted ? c.value != 0 : true) << c.text;
    }

    PropertyImpl<juce::String> text;
    // Unlike int and bool, a string takes empty text as a value and becomes defined.
    EXPECT_TRUE(text.fromString(""));
    EXPECT_TRUE(text.isDefined());
}

TEST(Property, CopyFromCopiesFlagAndDefinedValue)
{
    PropertySet set;
    ChangeRecorder recorder(set);
    PropertyImpl<int> target;
    set.addProperty("target", &target);
    target.setValue(1);
    // Setting the 1 raised an event of its own, which must not count in the checks below.
    recorder.changed.clear();

    PropertyImpl<int> source;
    source.setValue(5);
    // With false as second argument the value is copied without telling the set; the later call
    // with true raises one event.
    target.copyFrom(source, false);
    EXPECT_EQ(target.getValue(), 5);
    EXPECT_TRUE(recorder.changed.empty());

    PropertyImpl<int> undefinedSource;
    undefinedSource.setValue(9);
    undefinedSource.setUndefined();
    target.copyFrom(undefinedSource, true);
    EXPECT_FALSE(target.isDefined());
    EXPECT_EQ(target.getValue(), 5) << "an undefined source passes on only its flag";
    ASSERT_EQ(recorder.changed.size(), 1u);

    PropertyImpl<juce::String> otherType;
    otherType.setValue("x");
    // With a source of another value type the whole call has no effect, so neither the flag nor
    // the event count changes.
    target.copyFrom(otherType, true);
    EXPECT_FALSE(target.isDefined()) << "another value type is not copied";
    EXPECT_EQ(recorder.changed.size(), 1u);
}

TEST(Property, CopyBelongsToNoSet)
{
    PropertySet set;
    PropertyImpl<int> original;
    set.addProperty("original", &original);
    original.setType("int");
    original.setValue(3);

    // The copy takes value, type and flag but not the membership, because the set holds the
    // original, not the copy, under that name.
    PropertyImpl<int> copy(original);
    EXPECT_EQ(copy.getSet(), nullptr);
    EXPECT_EQ(copy.getValue(), 3);
    EXPECT_EQ(copy.getType(), "int");
    EXPECT_TRUE(copy.isDefined());
}
