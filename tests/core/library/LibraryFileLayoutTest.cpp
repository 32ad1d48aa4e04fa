#include "core/library/LibraryFileLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> objectsOf(const LibraryFileLayout& layout)
{
    return {layout.trackObjects.begin(), layout.trackObjects.end()};
}

TEST(LibraryFileLayout, findsEachTrackObjectWhateverItsTextsHold)
{
    const struct {
        const char* json;
        std::vector<std::string> objects;
    } cases[] = {
        {R"({"tracks":[{"a":1},{"b":"x"}],"playlists":[]})", {R"({"a":1})", R"({"b":"x"})"}},
        {R"({"tracks":[],"playlists":[]})", {}},
        {" \n{ \"tracks\" :\t[ { \"a\" : [ 1 , { } ] } ,\r\n {} ] , \"playlists\" : [ ] } ",
         {R"({ "a" : [ 1 , { } ] })", "{}"}},
        // Braces, brackets, quotes and backslashes inside texts are text.
        {R"({"tracks":[{"t":"}]{[\"x"},{"t":"a\\"},{"t":"\\\"}"}],"playlists":[]})",
         {R"({"t":"}]{[\"x"})", R"({"t":"a\\"})", R"({"t":"\\\"}"})"}},
        // Members before the tracks, with nested values and texts that look like keys.
        {R"({"playlists":[{"name":"\"tracks\":[","trackPaths":["]"]}],"lastScannedAt":null,"tracks":[{"n":{"m":{}}}]})",
         {R"({"n":{"m":{}}})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string json = c.json;
        const std::optional<LibraryFileLayout> layout = LibraryFileLayout::find(json);
        ASSERT_TRUE(layout);
        EXPECT_EQ(objectsOf(*layout), c.objects);
        EXPECT_EQ(json[layout->tracksArrayBegin], '[');
        EXPECT_EQ(json[layout->tracksArrayEnd], ']');
    }
}

TEST(LibraryFileLayout, findsNothingInWhatItDoesNotFollow)
{
    const char* const documents[] = {
        "",
        "[]",
        R"({"playlists":[]})",                             // no tracks: the plain reading says so
        R"({"\u0074racks":[],"playlists":[]})",            // escaped key
        R"({"tracks":[],"tracks":[],"playlists":[]})",     // repeated
        R"({"tracks":{},"playlists":[]})",                 // not an array
        R"({"tracks":[1],"playlists":[]})",                // not objects
        R"({"tracks":[{}, "x"],"playlists":[]})",
        R"({"tracks":[{},],"playlists":[]})",              // comma before the end
        R"({"tracks":[{}{}],"playlists":[]})",             // no comma
        R"({"tracks":[{"t":"open}],"playlists":[]})",      // unterminated text
        R"({"tracks":[{"t":"a\"}],"playlists":[]})",       // its quote is escaped
        R"({"tracks":[{"a":{}],"playlists":[]})",          // unclosed object
        R"({"tracks" [],"playlists":[]})",                 // no colon
        R"({"tracks":[] "playlists":[]})",                 // no comma between members
        R"({tracks:[],"playlists":[]})",
    };
    for (const char* json : documents)
        EXPECT_FALSE(LibraryFileLayout::find(json)) << json;
}

// Every cut of a file ends inside it or before its last brace: never a layout, never a read past the end.
TEST(LibraryFileLayout, aTruncatedFileIsNeverFollowed)
{
    const std::string json = R"({"tracks":[{"t":"a\"b","n":[1,{"x":"}"}]},{"t":"\\"}],"playlists":[{"p":["/a"]}],"lastScannedAt":null})";
    ASSERT_TRUE(LibraryFileLayout::find(json));
    for (std::size_t length = 0; length < json.size(); ++length) {
        const std::string cut = json.substr(0, length);
        EXPECT_FALSE(LibraryFileLayout::find(cut)) << cut;
    }
}

} // namespace
