// Session states anyone could hand the plug-in (a damaged project, a crafted file): each is read or refused
// at once, and what the plug-in then saves is what it plays and reads back.
#include "Fixture.h"
#include "plugin/StateFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <thread>

namespace
{
juce::MemoryBlock save(RoomProcessor& proc)
{
    juce::MemoryBlock b;
    proc.getStateInformation(b);
    return b;
}

std::string repeated(const std::string& s, int times)
{
    std::string r;
    for (int i = 0; i < times; ++i)
        r += s;
    return r;
}

// Values come in the order of kIds, so two results can be compared element by element.
std::vector<float> plainValues(RoomProcessor& proc)
{
    std::vector<float> v;
    for (const auto* id : RoomProcessor::kIds)
        v.push_back(plainValue(proc, id));
    return v;
}

// Runs a restore on a thread of its own, so one that never returns fails the test instead of hanging it (the
// thread shares the processor, which outlives it).
bool restoresWithin(std::chrono::seconds limit, std::shared_ptr<RoomProcessor> proc, const juce::MemoryBlock& blob)
{
    // The promise is shared and the blob is copied into the thread because, after a timeout, this
    // function has returned while the thread may still be using both. A future from std::async
    // would not do here: its destructor waits for the task.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done, proc, blob] {
        proc->setStateInformation(blob.getData(), (int)blob.getSize());
        done->set_value();
    }).detach();
    // Returns as soon as the restore is done, so the full limit is spent only on one that hangs.
    return finished.wait_for(limit) == std::future_status::ready;
}

// What the processor saves holds each parameter once, at the value it plays, and restores to the same.
void expectSavedIsWhatPlays(RoomProcessor& proc)
{
    // Checks the blob twice: first decoded directly and compared with the live values, then
    // restored into a new processor and saved again.
    const auto blob = save(proc);
    // The order of these IDs gives the indices that decodeState reports, so an index can be used
    // on kIds directly.
    const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
    const auto decoded = decodeState(blob.getData(), blob.getSize(), ids);
    ASSERT_TRUE(decoded.has_value()) << "the plug-in cannot read its own state";
    // Counts how often each parameter occurs. Comparing with a vector of ones catches a missing
    // parameter as well as a repeated one.
    std::vector<int> seen(RoomProcessor::kNumParams, 0);
    for (const auto& [index, value] : decoded->values)
    {
        ++seen[index];
        // Has to stop here, as the next line dereferences the value. An ASSERT in this helper
        // leaves only the helper; the calling test goes on.
        ASSERT_TRUE(value.has_value());
        EXPECT_FLOAT_EQ((float)*value, plainValue(proc, RoomProcessor::kIds[index])) << RoomProcessor::kIds[index];
    }
    EXPECT_EQ(seen, std::vector<int>(RoomProcessor::kNumParams, 1));
    RoomProcessor again;
    again.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(plainValues(again), plainValues(proc));
    // Comparing bytes also covers what the values do not show, such as foreign parameters that
    // were kept.
    EXPECT_EQ(save(again), blob);
}

// A whole state whose PARAMs are those of `source`, with text put in after its root's opening tag.
struct Session
{
    // These values differ from the ones the table test gives its target (size 90, crush 10,
    // highcut 5000), so a restored session can be told from a refused one.
    Session()
    {
        setPlain(source, "size", 120);
        setPlain(source, "crush", 85);
        setPlain(source, "highcut", 8000);
        setPlain(source, "sy", 0.6f);
        const auto blob = save(source);
        // Takes the XML alone: eight header bytes are skipped and the closing zero is left off,
        // nine bytes in all.
        text = std::string((const char*)blob.getData() + 8, blob.getSize() - 9);
    }
    std::string with(const std::string& inside) const
    {
        auto t = text;
        // "<QXRoom>" is 8 characters long, so the text lands right behind it and before the
        // session's own parameters. An inserted "size" is therefore the first of the two that a
        // reader meets.
        t.insert(t.find("<QXRoom>") + 8, inside);
        return t;
    }
    RoomProcessor source;
    std::string text;
};
} // namespace

// Restores each case into a processor with known other values, under a time limit. A refused case
// must leave every value alone, a read one must bring the session's values, and after either the
// processor must save what it plays.
TEST(HostileState, EachIsRefusedOrReadAtOnceAndSavedAsItPlays)
{
    const Session session;
    const auto& t = session.text;
    enum Outcome
    {
        refused, // nothing changes
        read     // the session's values play, but for what `check` says
    };
    struct Case
    {
        const char* what;
        std::string xml;
        Outcome outcome;
        // Left empty where the session's values are all there is to check; it is tested before it
        // is called.
        std::function<void(RoomProcessor&)> check;
    };
    const std::string param = "<PARAM id=\"size\" value=\"100\"/>";
    const Case cases[] = {
        { "a processing instruction followed by text", "<QXRoom><?a?>b</QXRoom>", refused, {} },
        { "a processing instruction in a whole session", session.with("<?a?>"), refused, {} },
        { "a DOCTYPE whose entity expands into itself",
          "<!DOCTYPE QXRoom [<!ENTITY a \"&a;\">]><QXRoom><PARAM id=\"size\" value=\"&a;\"/></QXRoom>",
          refused,
          {} },
        { "an undeclared entity", session.with("<PARAM id=\"mix\" value=\"&x;\"/>"), refused, {} },
        { "30,000 open levels", "<QXRoom>" + param + repeated("<a>", 30000), refused, {} },
        { "4,000 open levels within the size cap", "<QXRoom>" + param + repeated("<a>", 4000), refused, {} },
        { "one level too deep",
          session.with("<PARAM id=\"mix\" value=\"10\"><PARAM id=\"out\"/></PARAM>"),
          refused,
          {} },
        { "2,000 closed levels within the size cap",
          "<QXRoom>" + repeated("<a>", 2000) + repeated("</a>", 2000) + param + "</QXRoom>",
          refused,
          {} },
        { "a parameter given twice, then NaN",
          session.with(param + "<PARAM id=\"size\" value=\"nan\"/>"),
          refused,
          {} },
        { "a duplicate value attribute", session.with("<PARAM id=\"mix\" value=\"100\" value=\"0\"/>"), refused, {} },
        { "a duplicate id attribute", session.with("<PARAM id=\"sy\" id=\"m2x\" value=\"0.9\"/>"), refused, {} },
        { "an attribute name with broken UTF-8",
          session.with("<PARAM id=\"mix\" value=\"3\" \xff\xfe=\"1\"/>"),
          refused,
          {} },
        { "a value with broken UTF-8", session.with("<PARAM id=\"zz\" value=\"3\xc3\"/>"), refused, {} },
        { "broken UTF-8 inside an attribute's name",
          session.with("<PARAM id=\"mix\" value=\"3\" a\xc3(=\"1\"/>"),
          refused,
          {} },
        { "an unknown ID with broken UTF-8", session.with("<PARAM id=\"n\xe2\x82\" value=\"3\"/>"), refused, {} },
        { "an unknown ID with a character XML cannot hold",
          session.with("<PARAM id=\"n&#1;\" value=\"3\"/>"),
          refused,
          {} },
        { "a root with more attributes than any element has",
          "<QXRoom a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\">" + param + "</QXRoom>",
          refused,
          {} },
        { "25,600 root attributes",
          [] {
              // The names a0 to a25599 are all different, so a repeated attribute cannot be the
              // reason for the refusal.
              std::string s = "<QXRoom";
              for (int i = 0; i < 25600; ++i)
                  s += " a" + std::to_string(i) + "=\"1\"";
              return s + ">" + "</QXRoom>";
          }(),
          refused,
          {} },
        { "text larger than the cap", session.with(std::string(kMaxStateTextBytes, ' ')), refused, {} },
        { "a base64 value beside the value",
          [&] {
              const std::string crush = "<PARAM id=\"crush\" value=\"85.0\"/>";
              auto s = t;
              // The search has to match the saved spelling "85.0" exactly: if it found nothing,
              // replace would throw std::out_of_range. The case expects crush to be 85 still, so
              // the extra base64 attribute must not displace the plain one.
              s.replace(s.find(crush), crush.size(), "<PARAM id=\"crush\" value=\"85\" base64:value=\"AAAA\"/>");
              return s;
          }(),
          read,
          {} },
        { "a value that is not a number keeps the parameter's own",
          [&] {
              auto s = t;
              // 14 is the length of value="8000.0". The target's highcut is set to 5000 before the
              // restore, so reading 5000 afterwards shows that the session's 8000 was not used and
              // the parameter was left where it was.
              s.replace(s.find("value=\"8000.0\""), 14, "value=\"x\"");
              return s;
          }(),
          read, [](RoomProcessor& p) { EXPECT_FLOAT_EQ(plainValue(p, "highcut"), 5000.0f); } },
        { "NaN alike",
          [&] {
              auto s = t;
              s.replace(s.find("value=\"8000.0\""), 14, "value=\"nan\"");
              return s;
          }(),
          read, [](RoomProcessor& p) { EXPECT_FLOAT_EQ(plainValue(p, "highcut"), 5000.0f); } },
        { "text between the parameters", session.with("b"), refused, {} },
        { "comments and spaces between them", session.with("<!-- saved by hand -->\n  "), read, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new processor for each case keeps one case from affecting the next. It is held by
        // shared_ptr because the restoring thread may outlast the wait.
        const auto shared = std::make_shared<RoomProcessor>();
        auto& target = *shared;
        setPlain(target, "size", 90);
        setPlain(target, "crush", 10);
        setPlain(target, "highcut", 5000);
        const auto before = plainValues(target);
        const auto blob = wrapState(c.xml);
        // A hang ends the whole test here, and the cases after it are not run.
        ASSERT_TRUE(restoresWithin(std::chrono::seconds(10), shared, blob)) << "never returned";
        if (c.outcome == refused)
            EXPECT_EQ(plainValues(target), before);
        else
        {
            EXPECT_FLOAT_EQ(plainValue(target, "size"), 120.0f);
            EXPECT_FLOAT_EQ(plainValue(target, "crush"), 85.0f);
            EXPECT_FLOAT_EQ(plainValue(target, "sy"), 0.6f);
            if (c.check)
                c.check(target);
        }
        // Runs after refusals too: a refused state must not spoil the next save either.
        expectSavedIsWhatPlays(target);
    }
}

// What the plug-in wrote before its own reader existed reads the same: the parameter tree's own saving is the
// reference, byte for byte, at defaults and at values all over each range.
TEST(HostileState, SavesAsTheParameterTreeAlwaysHas)
{
    // The comparison comes before the values are changed, so round 0 checks the defaults and the
    // other 19 rounds check random values in steps of a thousandth of each normalised range.
    RoomProcessor proc;
    // The standard fixes the output of mt19937 for a given seed, so a failing round comes up again
    // on every run.
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        juce::MemoryBlock reference;
        proc.copyXmlToBinary(*proc.tree.copyState().createXml(), reference);
        EXPECT_EQ(save(proc), reference);
        for (auto* p : proc.getParameters())
            p->setValueNotifyingHost((float)(rng() % 1001) / 1000.0f);
    }
}

// A newer version's parameters come back in the next save, within bounds; a session without them drops them.
TEST(HostileState, ForeignParametersAreKeptWithinBounds)
{
    Session session;
    std::string foreign;
    // Ten more than the bound are handed over, numbered from zero. With a bound of 64, new63 is
    // the last one kept and new64 the first one dropped.
    for (size_t i = 0; i < kMaxForeignParams + 10; ++i)
        foreign += "<PARAM id=\"new" + std::to_string(i) + "\" value=\"" + std::to_string(i) + ".5\"/>";
    // The same processor takes every session below, so whatever one session left behind would show
    // in the saves that follow.
    RoomProcessor proc;
    const auto blob = wrapState(session.with("<PARAM id=\"word\" value=\"abc\"/>" + foreign));
    proc.setStateInformation(blob.getData(), (int)blob.getSize());
    const auto saved = save(proc);
    const std::string text((const char*)saved.getData() + 8, saved.getSize() - 9);
    EXPECT_NE(text.find("<PARAM id=\"new0\" value=\"0.5\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<PARAM id=\"new63\" value=\"63.5\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("new64"), std::string::npos) << "more than the bound kept";
    EXPECT_EQ(text.find("word"), std::string::npos) << "a value that is no number kept";
    expectSavedIsWhatPlays(proc);

    // IDs that would be written back escaped (each '"' as six bytes), and a number longer than any ID: kept, they
    // made the next save larger than the reader takes, and the session was lost at the next reload.
    std::string escaped;
    // Single quotes around the ID let it hold bare '"' characters. Escaped, the 60 quotes of one
    // ID take 360 bytes, and those of all 64 IDs take 23,040.
    for (int i = 0; i < 64; ++i)
        escaped += "<PARAM id='" + std::string(60, '"') + std::to_string(i) + "' value=\"1\"/>";
    // This is a valid number equal to 1, so only its length can keep it out.
    const auto longNumber = "<PARAM id=\"long\" value=\"1." + std::string(12000, '0') + "\"/>";
    for (const auto& foreignText : { escaped, longNumber })
    {
        const auto handed = wrapState(session.with(foreignText));
        // Makes sure that what is handed over is within the cap; otherwise it could be refused for
        // its size and the check below would say nothing about foreign parameters.
        ASSERT_LE(handed.getSize(), kMaxStateTextBytes);
        proc.setStateInformation(handed.getData(), (int)handed.getSize());
        EXPECT_FLOAT_EQ(plainValue(proc, "size"), 120.0f) << "the session was not read";
        expectSavedIsWhatPlays(proc);
        // The long number alone has over 12,000 characters, so a save below this size cannot
        // contain it.
        EXPECT_LT(save(proc).getSize(), 2048u);
    }

    const auto plain = wrapState(session.text);
    proc.setStateInformation(plain.getData(), (int)plain.getSize());
    // Equal bytes show that the foreign parameters of the earlier sessions are gone, not only that
    // the plug-in's own values are right.
    EXPECT_EQ(save(proc), save(session.source));
}

// Random damage to real sessions: whatever is read, the plug-in saves what it plays.
TEST(HostileState, MutatedSessionsAlwaysSaveWhatTheyPlay)
{
    const Session session;
    std::mt19937 rng(77);
    // Fragments that open or close markup in the wrong place, numbers that are not finite, and
    // single bytes that are not valid UTF-8 on their own.
    const std::string pieces[] = { "<",  ">",     "/>",  "\"",    "=",    "&",    "<?a?>", "<!--", "-->",  "PARAM",
                                   "id", "value", "nan", "1e999", "\xff", "\xc3", " ",     "<a>",  "</a>", "]]>" };
    // Not renewed between rounds, so each damaged session meets the state left by the ones before
    // it.
    RoomProcessor proc;
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto text = session.text;
        // Makes one to three changes. Each erases at most 8 characters, 24 in all, which is far
        // less than the session holds, so the remainder by text.size() never divides by zero.
        for (int k = 0, n = 1 + (int)(rng() % 3); k < n; ++k)
        {
            const size_t at = rng() % text.size();
            switch (rng() % 3)
            {
            case 0: text.insert(at, pieces[rng() % std::size(pieces)]); break;
            // The count may reach past the end; std::string::erase stops there.
            case 1: text.erase(at, 1 + rng() % 8); break;
            default: text[at] = (char)(rng() & 0xff); break;
            }
        }
        const auto before = save(proc);
        const auto blob = wrapState(text);
        proc.setStateInformation(blob.getData(), (int)blob.getSize());
        const auto after = save(proc);
        // Acceptance is seen only as a change in the saved bytes, since setStateInformation
        // returns nothing.
        if (after != before)
            ++accepted;
        const std::vector<std::string> ids(RoomProcessor::kIds, RoomProcessor::kIds + RoomProcessor::kNumParams);
        const auto decoded = decodeState(after.getData(), after.getSize(), ids);
        ASSERT_TRUE(decoded.has_value()) << "round " << round;
        for (const auto& [index, value] : decoded->values)
            ASSERT_EQ((float)*value, plainValue(proc, RoomProcessor::kIds[index])) << "round " << round;
        setPlain(proc, "size", 75.0f + (float)(round % 60)); // so the next accepted state shows as a change
    }
    // Guards the test itself: if nearly every round were refused, the checks above would hardly
    // touch restored sessions.
    EXPECT_GT(accepted, 300);
}
