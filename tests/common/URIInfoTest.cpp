/*
 * Checks URIInfo as a value: how its text is normalized when built, split into scheme and path,
 * extended by a child, compared, copied and observed. The rules on text are run from tables, where
 * a row holds the input and the expected outcome, so a new rule usually means a new row. The later
 * tests turn to the state beside the text, namely the load result and the property with its
 * observers, and show that copying and assigning move the text alone. Tests that call load()
 * initialize the module first.
 */
#include "common/URIInfo.h"
#include "common/CommonModule.h"

#include <gtest/gtest.h>

using common::URIInfo;

namespace
{
// One row of the escaping table: the text passed in and what toString() has to return for it.
struct EscapeCase
{
    const char* text;
    const char* stored;
};

class URIEscaping : public ::testing::TestWithParam<EscapeCase>
{
};

// In "odd scheme:a:b c\d" the space before the first colon stays. After it, the colon becomes %3A,
// the space %20 and the backslash a slash, which gives "odd scheme:a%3Ab%20c/d".
TEST_P(URIEscaping, OnlyThePartAfterTheFirstColonIsEscaped)
{
    const auto& c = GetParam();
    const URIInfo uri{juce::String(c.text)};
    EXPECT_EQ(juce::String(c.stored), uri.toString());
    // Valid means that a text was given, not that it is well formed: "no colon at all" passes as
    // well.
    EXPECT_TRUE(uri.isValid());
    // Escaping an escaped text changes nothing further.
    EXPECT_EQ(uri.toString(), URIInfo(uri.toString()).toString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, URIEscaping,
    ::testing::Values(EscapeCase{"resource://config/usermessages.xml", "resource://config/usermessages.xml"},
                      EscapeCase{"https://api.example.test/api.php?device=remote&ver=5.0.9&opt=clp",
                                 "https://api.example.test/api.php?device=remote&ver=5.0.9&opt=clp"},
                      EscapeCase{"file:///C:/My Files/vaz.png", "file:///C%3A/My%20Files/vaz.png"},
                      EscapeCase{"file:///C:\\a b", "file:///C%3A/a%20b"},
                      EscapeCase{"file:///C:/a b", "file:///C%3A/a%20b"},
                      EscapeCase{"file:///already%20escaped%3A", "file:///already%20escaped%3A"},
                      EscapeCase{"http://127.0.0.1:8080/a b?t=12:00", "http://127.0.0.1:8080/a%20b?t=12%3A00"},
                      EscapeCase{"https://host.test:443", "https://host.test:443"},
                      EscapeCase{"http://host.test:http/x", "http://host.test%3Ahttp/x"},
                      EscapeCase{"file://C:\\x", "file://C%3A/x"}, EscapeCase{"no colon at all", "no colon at all"},
                      EscapeCase{"odd scheme:a:b c\\d", "odd scheme:a%3Ab%20c/d"}, EscapeCase{"", ""}));

struct PartsCase
{
    const char* text;
    const char* scheme;
    const char* path;
};

class URIParts : public ::testing::TestWithParam<PartsCase>
{
};

TEST_P(URIParts, SchemeAndPathFollowTheSchemeSeparator)
{
    const auto& c = GetParam();
    const URIInfo uri{juce::String(c.text)};
    EXPECT_EQ(juce::String(c.scheme), uri.getScheme());
    EXPECT_EQ(juce::String(c.path), uri.getPath());
}

INSTANTIATE_TEST_SUITE_P(
    Table, URIParts,
    ::testing::Values(PartsCase{"resource://config/usermessages.xml", "resource", "config/usermessages.xml"},
                      PartsCase{"http://127.0.0.1:8080/a?b=c", "http", "127.0.0.1:8080/a?b=c"},
                      PartsCase{"svn+ssh://host/x", "svn+ssh", "host/x"}, PartsCase{"file:///tmp/x", "file", "/tmp/x"},
                      PartsCase{"mailto:someone", "", "someone"}, PartsCase{"no colon", "", "no colon"},
                      PartsCase{"://nothing", "", "//nothing"}));

struct ChildCase
{
    const char* parent;
    const char* relative;
    const char* child;
};

class URIChildren : public ::testing::TestWithParam<ChildCase>
{
};

// The query is set aside while the child is appended: "api?x=1" with "img.png" becomes
// "api/img.png?x=1". A slash on either side of the joint is enough, and the child's name is
// escaped like other text.
TEST_P(URIChildren, JoinWithExactlyOneSlashAndKeepTheQueryLast)
{
    const auto& c = GetParam();
    EXPECT_EQ(juce::String(c.child), URIInfo(juce::String(c.parent)).getChild(c.relative).toString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, URIChildren,
    ::testing::Values(ChildCase{"http://host.test/api", "img.png", "http://host.test/api/img.png"},
                      ChildCase{"http://host.test/api/", "img.png", "http://host.test/api/img.png"},
                      ChildCase{"http://host.test/api", "/img.png", "http://host.test/api/img.png"},
                      ChildCase{"http://host.test/api?x=1", "img.png", "http://host.test/api/img.png?x=1"},
                      ChildCase{"resource://ui/default", "images/knob.png", "resource://ui/default/images/knob.png"},
                      ChildCase{"file:///tmp/cabinets", "my cab.png", "file:///tmp/cabinets/my%20cab.png"}));

TEST(URIInfo, DefaultConstructedIsInvalidAndPrintsSo)
{
    const URIInfo uri;
    EXPECT_FALSE(uri.isValid());
    EXPECT_TRUE(uri.toString().isEmpty());
    // Streaming differs from toString() for an invalid URI: it writes a visible placeholder, so a
    // message built from it does not simply end in nothing.
    juce::String text("uri: ");
    text << uri;
    EXPECT_EQ(juce::String("uri: [invalid uri]"), text);

    juce::String valid;
    valid << URIInfo(juce::String("resource://a"));
    EXPECT_EQ(juce::String("resource://a"), valid);
}

TEST(URIInfo, EqualityIsExactTextComparison)
{
    EXPECT_EQ(URIInfo(juce::String("http://a/b")), URIInfo(juce::String("http://a/b")));
    // Letter case counts even in the path's last character, so two spellings of one address are
    // different values.
    EXPECT_NE(URIInfo(juce::String("http://a/b")), URIInfo(juce::String("http://a/B")));
    // Escaping happens before comparing.
    EXPECT_EQ(URIInfo(juce::String("file:///a b")), URIInfo(juce::String("file:///a%20b")));
    EXPECT_TRUE(URIInfo(juce::String("a:1")) < URIInfo(juce::String("a:2")));
}

TEST(URIInfo, CopiesCarryTheValueButNotTheLoadState)
{
    common::initializeModule();
    // The entry does not exist, so the failed load leaves an error text behind. That is the state
    // which the copies below must not take over.
    URIInfo loaded(juce::String("resource://surely/not/there.xml"));
    EXPECT_FALSE(loaded.load());
    EXPECT_TRUE(loaded.getErrorMessage().isNotEmpty());

    const URIInfo copy(loaded);
    EXPECT_EQ(loaded, copy);
    EXPECT_TRUE(copy.getErrorMessage().isEmpty());
    EXPECT_TRUE(copy.getData().isEmpty());

    URIInfo assigned;
    assigned = loaded;
    EXPECT_TRUE(assigned.isValid());
    EXPECT_EQ(loaded.toString(), assigned.toString());
    EXPECT_TRUE(assigned.getErrorMessage().isEmpty());

    // Assigning to a loaded URI keeps its own load state.
    loaded = URIInfo(juce::String("resource://other"));
    EXPECT_EQ(juce::String("resource://other"), loaded.toString());
    // The message still comes from the load of the earlier text. After an assignment, load() has
    // to run again before the error says something about the new text.
    EXPECT_TRUE(loaded.getErrorMessage().startsWith("Cannot find resource "));
}

// The property is the URI's text seen through the observer interface. It stays the same object
// when the URI is assigned to, which is why the pointer taken here is compared again inside the
// callback.
TEST(URIInfo, TheTextIsItsOneObservableProperty)
{
    URIInfo uri(juce::String("resource://a b"));
    ASSERT_EQ(1u, uri.getProperties().size());
    auto* property = uri.getProperty("uri");
    ASSERT_NE(nullptr, property);
    EXPECT_EQ(juce::String("vq::String"), property->getType());
    EXPECT_TRUE(property->isDefined());
    EXPECT_EQ(juce::String("resource://a%20b"), property->toString());
    // A default-constructed URI still has the property, but undefined, matching isValid() being
    // false.
    EXPECT_FALSE(URIInfo().getProperty("uri")->isDefined());

    int changes = 0;
    // The callback captures by reference, so the counter and the pointer are declared before the
    // observer and outlive it.
    common::ObserverFunction<common::PropertyChangeEvent> watch(uri,
                                                                [&](const common::PropertyChangeEvent& e)
                                                                {
                                                                    EXPECT_EQ(property, e.property);
                                                                    ++changes;
                                                                });
    uri = URIInfo(juce::String("resource://b"));
    // One assignment gives exactly one event, although the whole object was assigned.
    EXPECT_EQ(1, changes);
    EXPECT_EQ(juce::String("resource://b"), property->toString());

    // A copy has its own property and no observers.
    URIInfo copy(uri);
    EXPECT_NE(property, copy.getProperty("uri"));
    copy = URIInfo(juce::String("resource://c"));
    EXPECT_EQ(1, changes);
    EXPECT_EQ(juce::String("resource://b"), uri.toString());
}

// hasError() is true until a load succeeds, so it does not prove that a load was tried. The empty
// message is what tells "not loaded yet" from "failed".
TEST(URIInfo, NothingLoadedYetIsAnError)
{
    const URIInfo uri(juce::String("resource://x"));
    EXPECT_TRUE(uri.hasError());
    EXPECT_TRUE(uri.getData().isEmpty());
    EXPECT_TRUE(uri.getErrorMessage().isEmpty());
}

TEST(URIInfo, ASchemeWithoutHandlerFailsWithAReason)
{
    common::initializeModule();
    // The first text has a scheme nobody handles; the other two have no scheme at all by the "://"
    // rule. All three end in the same message.
    for (const char* text : {"gopher://host/x", "no scheme at all", "mailto:someone"})
    {
        URIInfo uri{juce::String(text)};
        SCOPED_TRACE(text);
        EXPECT_FALSE(uri.load());
        EXPECT_TRUE(uri.hasError());
        EXPECT_TRUE(uri.getErrorMessage().startsWith("No handler for the scheme of "));
        EXPECT_TRUE(uri.getData().isEmpty());
        // The cached way in needs a handler as well and fails the same way.
        EXPECT_FALSE(uri.loadCached());
        EXPECT_TRUE(uri.hasError());
    }
}
} // namespace
