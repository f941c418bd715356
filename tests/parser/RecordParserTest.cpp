/*
 * Checks the path of a record line in three stages: CleanLine edits the raw text in place,
 * ParseLine splits it into fields and eight channel values, and CRecordParser turns these into
 * rows, triggers and settings of a working measure. Session joins the stages, so the parser tests
 * feed plain strings and then look at the working measure or at the blocks stored in measures. The
 * parser keeps state from line to line, so the order of the fed lines matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/RecordParser.h"

namespace {

// Takes a copy because CleanLine changes its argument; the raw text of a case stays intact for the
// failure message.
std::string Cleaned(std::string text)
{
    CleanLine(text);
    return text;
}

// Feeds cleaned lines to a fresh parser; returns the index of the line that
// ended the data, or -1.
struct Session {
    // Must stay above parser: members are initialised in declaration order, and parser is built
    // from measures.
    CMeasures measures;
    CRecordParser parser{measures};

    int Feed(const std::vector<std::string>& lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A CRecordError passes straight through Feed, so the lines after the bad one are not
            // fed.
            if (parser.HandleLine(Cleaned(lines[i])))
                return static_cast<int>(i);
        }
        return -1;
    }
    const CMeasure& Working() const { return parser.WorkingMeasure(); }
};

// Turns a CRecordError into its text; {} means that no line threw one.
std::string DataErrorOf(const std::vector<std::string>& lines)
{
    Session session;
    try {
        session.Feed(lines);
    } catch (const CRecordError& error) {
        return error.what();
    }
    return {};
}

std::vector<double> Values(const double (&values)[8])
{
    return std::vector<double>(values, values + 8);
}

// A full interval record. The time is 2014/08/17 00:00:00, and since the first character of a
// channel field is dropped, 0001 to 0008 give 1 to 8.
const std::string kFx = "3,FX,1408233600,0001,0002,0003,0004,0005,0006,0007,0008";

} // namespace

TEST(CleanLine, NormalisesOneLine)
{
    struct Case {
        std::string raw, cleaned;
    };
    // A quoted line followed by a comment loses the comment and both quotes, but a quote without
    // its partner stays. An inner tab becomes a space, blanks at the ends go, and text after a
    // line feed is dropped.
    const Case cases[] = {
        {"1,FX,100,5 ; comment", "1,FX,100,5"},
        {"\"1,FX,100,5\" ; comment", "1,FX,100,5"},
        {"\"1,FX,100,5\"", "1,FX,100,5"},
        {"  1,FX\t,100\t", "1,FX ,100"},
        {"1,FX,100\r", "1,FX,100"},
        {"1,FX\n,100", "1,FX"},
        {"\"", "\""},
        {"\"\"", ""},
        {"\"abc", "\"abc"},
        {"; only a comment", ""},
        {"", ""},
        // 0x81 0x22 is one double-byte character: its second byte is no closing quote.
        {"\"1,A\x81\"", "\"1,A\x81\""},
        {"\"1,\x82\xA0\"", "1,\x82\xA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cleaned(c.raw), c.cleaned) << c.raw;
}

TEST(ParseLine, SplitsFields)
{
    struct Case {
        std::string line;
        bool end;
        int32_t no;
        std::string key;
        int64_t time;
    };
    // An upper-case F in the first field ends the data and leaves the other fields unset, as in
    // 1F,FX,100; a lower-case f does not. The number is clamped to 32 bits, so 99999999999 becomes
    // 2147483647, while the time is kept in 64 bits and holds 4102444800. Digits are read up to
    // the first other character: 12abc gives 12, abc gives 0.
    const Case cases[] = {
        {"1,SF,0,060", false, 1, "SF", 0},
        {" 12 , fx , 1408233600 ,0001", false, 12, "fx", 1408233600},
        {"", false, 0, "", 0},
        {",", false, 0, "", 0},
        {"EOF", true, 0, "", 0},
        {"F", true, 0, "", 0},
        {"f,FX,1", false, 0, "FX", 1},
        {"1F,FX,100", true, 0, "", 0},
        {"99999999999,FX,100", false, 2147483647, "FX", 100},
        {"-99999999999,FX,-100", false, -2147483647 - 1, "FX", -100},
        {"1,FX,4102444800", false, 1, "FX", 4102444800},
        {"abc,FX,12abc", false, 0, "FX", 12},
    };
    for (const Case& c : cases) {
        RecordFields fields;
        uint32_t values[8] = {};
        EXPECT_EQ(ParseLine(c.line, fields, values), c.end) << c.line;
        EXPECT_EQ(fields.no, c.no) << c.line;
        EXPECT_EQ(std::string(fields.key), c.key) << c.line;
        EXPECT_EQ(fields.time, c.time) << c.line;
    }
}

TEST(ParseLine, ChannelFieldsDropTheirFirstCharacterAndReadUnsigned)
{
    struct Case {
        std::string line;
        std::vector<uint32_t> values;
    };
    // 0-5 loses its 0 and the remaining -5 wraps to 4294967291. A field that is empty, or has one
    // character, gives 0, which is why the single digits of the last case all read as 0.
    // 099999999999 is clamped to 2147483647 before it is stored.
    const Case cases[] = {
        {"1,ST,0,0010,0020,0030,0040,0050,0060,0070,0080", {10, 20, 30, 40, 50, 60, 70, 80}},
        {"1,ST,0,0-5,1 7,,0,X12abc", {4294967291u, 7, 0, 0, 12, 6, 7, 8}},
        {"1,ST,0,099999999999", {2147483647u, 2, 3, 4, 5, 6, 7, 8}},
        {"1,ST,0,1,2,3,4,5,6,7,8,", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RecordFields fields;
        // Starts with 1 to 8 so that an untouched channel shows: fields missing at the end of a
        // line must leave their old value.
        uint32_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ParseLine(c.line, fields, values);
        EXPECT_EQ(std::vector<uint32_t>(values, values + 8), c.values) << c.line;
    }
}

TEST(ParseLine, TwelfthFieldIsADataError)
{
    RecordFields fields;
    uint32_t values[8] = {};
    EXPECT_NO_THROW(ParseLine("1,FX,0,1,2,3,4,5,6,7,8", fields, values));
    // The comma after the eighth channel opens a twelfth field, but an empty one is accepted; only
    // text in it, like the 9 below, throws.
    EXPECT_NO_THROW(ParseLine("1,FX,0,1,2,3,4,5,6,7,8,", fields, values));
    try {
        ParseLine("1,FX,0,1,2,3,4,5,6,7,8,9", fields, values);
        FAIL() << "no data error";
    } catch (const CRecordError& error) {
        EXPECT_STREQ(error.what(), "データ異常,1,FX,0,1,2,3,4,5,6,7,8,9");
    }
}

TEST(ParseLine, CommaSearchSkipsDoubleByteCharacters)
{
    RecordFields fields;
    uint32_t values[8] = {};
    // 0x81 is a lead byte, so the comma after it belongs to that character.
    ParseLine("1,K\x81,X,100", fields, values);
    // A plain search for commas would end the key after 0x81 and read the time from X, giving 0.
    EXPECT_EQ(std::string(fields.key), "K\x81,X");
    EXPECT_EQ(fields.time, 100);
}

TEST(RecordParser, SettingsRecords)
{
    Session session;
    // SF gives 60 Hz, cycle 20 (fast) and 15 minutes. In the vc record only a value of exactly 1
    // switches a channel on: 02 and 0-1 give 0, and so does the last field, whose single character
    // is dropped.
    session.Feed({"1,SF,0,060,020,015", "2,ST,0,0010,0020,0030,0040,0050,0060,0070,0080",
                  "3,vc,0,01,01,00,01,02,0-1,01,1"});
    const CMeasure& m = session.Working();
    EXPECT_EQ(m.m_intervals.m_nFreqHz, 60);
    EXPECT_EQ(m.m_intervals.m_nCycle, CIntervals::cycleFast);
    EXPECT_EQ(m.m_intervals.m_nIntervalMin, 15);
    EXPECT_EQ(Values(m.m_triggers.m_dSetting), (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(std::vector<int>(m.m_bChUse, m.m_bChUse + 8), (std::vector<int>{1, 1, 0, 1, 0, 0, 1, 0}));
    session.Feed({"4,SF,0,050,010,030"});
    EXPECT_EQ(session.Working().m_intervals.m_nCycle, CIntervals::cycleSlow);
}

TEST(RecordParser, IntervalRowWithMinimaAndMaxima)
{
    Session session;
    // FL and FH carry the same time as the FX record and fill in the minima and maxima of its row,
    // so three records make one row.
    session.Feed({kFx, "4,FL,1408233600,0000,0001,0002,0003,0004,0005,0006,0007",
                  "5,FH,1408233600,0011,0012,0013,0014,0015,0016,0017,0018"});
    const CMeasure& m = session.Working();
    EXPECT_EQ(m.m_tmStart.GetText(), "2014/08/17 00:00:00");
    ASSERT_EQ(m.m_intervals.GetCount(), 1);
    const CInterval& row = m.m_intervals.GetAt(0);
    EXPECT_EQ(row.m_nKind, CInterval::kindValues);
    EXPECT_EQ(row.m_tm.GetText(), "2014/08/17 00:00:00");
    EXPECT_EQ(Values(row.m_dCur), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Values(row.m_dMin), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Values(row.m_dMax), (std::vector<double>{11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(RecordParser, AbsentChannelFieldsKeepThePreviousValues)
{
    Session session;
    // The rows come back in order of time, not of arrival: the record for 200 is fed last but sits
    // at index 1. It gives only channel 1, so channels 2 to 8 keep the values that kFx left
    // behind.
    session.Feed({"1,FX,100,05", kFx, "4,FX,200,09"});
    const CIntervals& rows = session.Working().m_intervals;
    ASSERT_EQ(rows.GetCount(), 3);
    EXPECT_EQ(Values(rows.GetAt(0).m_dCur), (std::vector<double>{5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(rows.GetAt(1).m_dCur), (std::vector<double>{9, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(RecordParser, MinimaWithoutARowAreIgnored)
{
    Session session;
    EXPECT_EQ(session.Feed({"1,FL,0,01,02", "2,FH,0,01,02"}), -1);
    EXPECT_EQ(session.Working().m_intervals.GetCount(), 0);
}

TEST(RecordParser, OutageAtTheSecondOfARowTurnsItIntoAnOutageRow)
{
    Session session;
    // PD hits the second of the FX row, so that row changes kind and takes 20 as its first current
    // value, but keeps the minima from FL. PR opens a row of its own, and the FX record at the
    // same second replaces its 30 with 40.
    session.Feed({kFx, "4,FL,1408233600,0000,0001", "5,PD,1408233600,0020,0021,0022,0023,0024,0025,0026,0027",
                  "6,PR,1408233900,0030", "7,FX,1408233900,0040"});
    const CMeasure& m = session.Working();
    ASSERT_EQ(m.m_intervals.GetCount(), 2);
    const CInterval& outage = m.m_intervals.GetAt(0);
    EXPECT_EQ(outage.m_nKind, CInterval::kindOutage);
    EXPECT_EQ(outage.m_dCur[0], 20);
    EXPECT_EQ(outage.m_dMin[1], 1);
    const CInterval& recovery = m.m_intervals.GetAt(1);
    EXPECT_EQ(recovery.m_nKind, CInterval::kindRecovery) << "an interval record keeps the row's kind";
    EXPECT_EQ(recovery.m_dCur[0], 40);
}

TEST(RecordParser, TriggerOccurrenceAndRecovery)
{
    Session session;
    // The digit in the key is the channel. R3 completes the entry opened by T3, which keeps number
    // 7 from the occurrence and does not take the 8 of the recovery.
    session.Feed({"7,T3,1408233660,0001,0002,0053", "8,R3,1408233720,0004,0005,0006"});
    const CMeasure& m = session.Working();
    EXPECT_EQ(m.m_tmStart.GetText(), "2014/08/17 00:01:00");
    ASSERT_EQ(m.m_triggers.GetSize(), 1);
    const CTrigger& trigger = m.m_triggers.GetAt(0);
    EXPECT_EQ(trigger.m_nNo, 7);
    EXPECT_EQ(trigger.m_nChOccur, 3);
    EXPECT_EQ(trigger.m_nChRecover, 3);
    EXPECT_EQ(trigger.m_tmOccur.GetText(), "2014/08/17 00:01:00");
    EXPECT_EQ(trigger.m_tmRecover.GetText(), "2014/08/17 00:02:00");
    EXPECT_EQ(trigger.m_dOccur[2], 53);
    EXPECT_EQ(trigger.m_dRecover[2], 6);
}

TEST(RecordParser, SecondOccurrenceReplacesThePendingOne)
{
    Session session;
    // The second T1 takes over as the pending one, so R1 completes the entry at index 1 and the
    // first never gets a recovery time.
    session.Feed({"1,T1,100,01", "2,T1,200,01", "3,R1,300,01"});
    const CTriggers& triggers = session.Working().m_triggers;
    ASSERT_EQ(triggers.GetSize(), 2);
    EXPECT_FALSE(triggers.GetAt(0).m_tmRecover.IsValid());
    EXPECT_TRUE(triggers.GetAt(1).m_tmRecover.IsValid());
}

TEST(RecordParser, DataErrors)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    // A recovery needs a pending occurrence on its channel. The first R5 uses it up, and 99998
    // drops it, so a later R5 fails in both cases. The message for a long line quotes the cleaned
    // text, without the ;x comment.
    const Case cases[] = {
        {{"1,R5,100,01"}, "設定超え無しで復帰が発生しています，処理できません"},
        {{"1,T5,100,01", "2,R5,200", "3,R5,300"}, "設定超え無しで復帰が発生しています，処理できません"},
        {{"1,T5,100,01", "99998", "3,R5,300"}, "設定超え無しで復帰が発生しています，処理できません"},
        {{"1,FX,0,1,2,3,4,5,6,7,8,9 ;x"}, "データ異常,1,FX,0,1,2,3,4,5,6,7,8,9"},
        {{kFx, "99998", "1,FX,100"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataErrorOf(c.lines), c.message) << c.lines.back();
}

TEST(RecordParser, StartIsSetOnlyByIntervalAndOccurrenceRecords)
{
    Session session;
    // 200 seconds are 00:03:20: the earlier PD and PR do not set the start, and the FX at 300 does
    // not move it.
    session.Feed({"1,PD,100", "2,PR,150", "3,T1,200", "4,R1,250", "5,FX,300"});
    EXPECT_EQ(session.Working().m_tmStart.GetText(), "1970/01/01 00:03:20");
}

TEST(RecordParser, KeysIgnoreAsciiCaseAndUnknownKeysAreIgnored)
{
    Session session;
    // FXX shows that the whole key has to match, not just its first two letters.
    session.Feed({"1,sf,0,050,020,010", "2,T9,100,01", "3,X1,100,01", "4,FXX,100", "5,t2,100,01"});
    const CMeasure& m = session.Working();
    EXPECT_EQ(m.m_intervals.m_nFreqHz, 50);
    ASSERT_EQ(m.m_triggers.GetSize(), 1);
    EXPECT_EQ(m.m_triggers.GetAt(0).m_nChOccur, 2);
    EXPECT_EQ(m.m_intervals.GetCount(), 0);
}

TEST(RecordParser, EndOfBlockStoresThenHandlesItsOwnKey)
{
    Session session;
    // The block stored by 99998 must not contain the FX of the same line. That record starts the
    // next block, 86400 seconds later, which is one day.
    session.Feed({"1,SF,0,060,020,015", kFx, "99998,FX,1408320000,0009"});
    ASSERT_EQ(session.measures.GetCount(), 1);
    EXPECT_EQ(session.measures.ShareAt(0)->m_tmStart.GetText(), "2014/08/17 00:00:00");
    EXPECT_EQ(session.measures.ShareAt(0)->m_intervals.GetCount(), 1);
    const CMeasure& next = session.Working();
    EXPECT_EQ(next.m_tmStart.GetText(), "2014/08/18 00:00:00");
    ASSERT_EQ(next.m_intervals.GetCount(), 1);
    EXPECT_EQ(next.m_intervals.GetAt(0).m_dCur[0], 9);
    EXPECT_EQ(next.m_intervals.m_nIntervalMin, 15) << "settings carry over to the next block";
}

TEST(RecordParser, EndOfDataStoresTheOpenBlockAndStops)
{
    Session session;
    // The result 1 is the index of EOF; the open block is stored without a 99998 line.
    EXPECT_EQ(session.Feed({kFx, "EOF", "1,FX,100"}), 1);
    ASSERT_EQ(session.measures.GetCount(), 1);
    EXPECT_EQ(session.measures.ShareAt(0)->m_intervals.GetCount(), 1);
}

TEST(RecordParser, BlocksWithoutStartAreNotStored)
{
    Session session;
    // Outage and recovery rows alone set no start, so both the 99998 block and the one ended by F
    // are dropped.
    EXPECT_EQ(session.Feed({"1,PD,100", "2,PR,200", "99998", "1,PD,300", "F"}), 4);
    EXPECT_EQ(session.measures.GetCount(), 0);
}

TEST(RecordParser, LaterBlockWithTheSameStartReplacesTheEarlier)
{
    Session session;
    // Both blocks start at 100. The later one replaces the earlier as a whole: its row at 200 is
    // gone, not merged.
    session.Feed({"1,FX,100,01", "2,FX,200,01", "99998", "1,FX,100,07", "99998"});
    ASSERT_EQ(session.measures.GetCount(), 1);
    EXPECT_EQ(session.measures.ShareAt(0)->m_intervals.GetCount(), 1);
    EXPECT_EQ(session.measures.ShareAt(0)->m_intervals.GetAt(0).m_dCur[0], 7);
}

TEST(RecordParser, BlocksStoredBeforeAnErrorStay)
{
    Session session;
    // R1 has no occurrence in the second block and throws, after the first block has already been
    // stored.
    EXPECT_THROW(session.Feed({kFx, "99998", "1,FX,200", "2,R1,300"}), CRecordError);
    EXPECT_EQ(session.measures.GetCount(), 1);
}
