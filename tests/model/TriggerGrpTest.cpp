/*
 * Checks how CTriggerGrps turns triggers into groups, and how groups are then found by line or by
 * time. Most tests give GroupByRecovery a few hand-made triggers, either merging those that
 * recover in the same second or only ordering them. Trigger numbers, values by channel and log
 * lines show what became of each trigger. The order of the input matters, because triggers are
 * placed one after another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CLogLines.h"
#include "model/CTriggerGrp.h"

namespace {

CTimeEx At(int h, int mi, int s = 0)
{
    return CTimeEx(2014, 8, 17, h, mi, s);
}

// The day count is in days, so a fraction of a second is divided by the 86400 seconds of a day
// before it is added.
CTimeEx AtFraction(int h, int mi, int s, double fraction)
{
    return CTimeEx(At(h, mi, s).m_dt + fraction / 86400, CTimeEx::valid);
}

// Each value tells its trigger and array index: trigger 2 has 21 as occurrence value and 201 as
// recovery value at index 1. An open trigger gets recovery channel 0.
CTrigger MakeTrigger(int no, int ch, CTimeEx occur, CTimeEx recover)
{
    CTrigger trigger;
    trigger.m_nNo = no;
    trigger.m_nChOccur = ch;
    trigger.m_tmOccur = occur;
    trigger.m_tmRecover = recover;
    trigger.m_nChRecover = recover.IsValid() ? ch : 0;
    for (int i = 0; i < 8; ++i) {
        trigger.m_dOccur[i] = no * 10 + i;
        trigger.m_dRecover[i] = no * 100 + i;
    }
    return trigger;
}

CTriggers Triggers(std::initializer_list<CTrigger> list)
{
    CTriggers triggers;
    for (const CTrigger& trigger : list)
        triggers.Add(trigger);
    return triggers;
}

std::vector<int> Numbers(const CTriggerGrps& groups)
{
    std::vector<int> numbers;
    for (const CTriggerGrp& group : groups)
        numbers.push_back(group.m_nNo);
    return numbers;
}

// Sets nothing but the merged flag, which is enough for the line arithmetic.
CTriggerGrps MergedPattern(std::initializer_list<int> merged)
{
    CTriggerGrps groups;
    for (int m : merged) {
        CTriggerGrp group;
        group.m_bMerged = m;
        groups.Add(group);
    }
    return groups;
}

} // namespace

TEST(GroupByRecovery, MergesTriggersRecoveringInTheSameSecond)
{
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 5)),
                                         MakeTrigger(2, 2, At(10, 1), At(10, 5)),
                                         MakeTrigger(3, 3, At(10, 2), At(10, 6))});
    CTriggerGrps groups;
    CLogLines log;
    groups.GroupByRecovery(triggers, true, &log);
    ASSERT_EQ(groups.GetSize(), 2);
    // The group keeps the number of its first trigger, while each trigger's times go to the index
    // of its own channel.
    const CTriggerGrp& merged = groups.GetAt(0);
    EXPECT_EQ(merged.m_bMerged, 1);
    EXPECT_EQ(merged.m_nNo, 1);
    EXPECT_EQ(merged.m_tmOccurCh[0].GetText(), "2014/08/17 10:00:00");
    EXPECT_EQ(merged.m_tmOccurCh[1].GetText(), "2014/08/17 10:01:00");
    EXPECT_EQ(merged.m_tmRecoverCh[0].GetText(), "2014/08/17 10:05:00");
    EXPECT_EQ(merged.m_tmRecoverCh[1].GetText(), "2014/08/17 10:05:00");
    EXPECT_FALSE(merged.m_tmOccurCh[2].IsValid());
    // Index 1 belongs to channel 2, so trigger 2 supplies the occurrence value 21 in place of the
    // first trigger's 11. The recovery value is the larger of 101 and 201.
    EXPECT_EQ(merged.m_dOccur[1], 21) << "occurrence value of the merged channel";
    EXPECT_EQ(merged.m_dRecover[1], 201) << "the larger recovery value";
    EXPECT_EQ(merged.m_dOccur[0], 10);
    EXPECT_EQ(groups.GetAt(1).m_nNo, 3);
    EXPECT_EQ(groups.GetAt(1).m_bMerged, 0);
    EXPECT_TRUE(log.m_lines.empty());
}

TEST(GroupByRecovery, KeepsTheLargerRecoveryValueOfTheFirstTrigger)
{
    CTrigger first = MakeTrigger(1, 1, At(10, 0), At(10, 5));
    CTrigger second = MakeTrigger(2, 2, At(10, 1), At(10, 5));
    // Now the first trigger's 500 exceeds the 201 of the second, so merging must not overwrite it.
    first.m_dRecover[1] = 500;
    CTriggerGrps groups;
    groups.GroupByRecovery(Triggers({first, second}), true, nullptr);
    EXPECT_EQ(groups.GetAt(0).m_dRecover[1], 500);
}

TEST(GroupByRecovery, DuplicateChannelStaysSeparateAndIsLogged)
{
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 5)),
                                         MakeTrigger(2, 1, At(10, 2), At(10, 5))});
    CTriggerGrps groups;
    CLogLines log;
    groups.GroupByRecovery(triggers, true, &log);
    // The group already has an entry for channel 1, so the second trigger gets a group of its own
    // instead of replacing the first one's times.
    EXPECT_EQ(Numbers(groups), (std::vector<int>{1, 2}));
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_EQ(log.m_lines[0], "復帰同時刻の一元化にて発生CHが重複している，CH=1（発生=【2014 08 17】(10 02 00) "
                              "復帰=【2014 08 17】(10 05 00)）｜先行発生=【2014 08 17】(10 00 00)");
}

TEST(GroupByRecovery, MissingChannelStaysSeparateAndIsLogged)
{
    // Channel 0 has no place among the times by channel, so this trigger stays apart although it
    // recovers in the same second.
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 5)),
                                         MakeTrigger(2, 0, At(10, 2), At(10, 5))});
    CTriggerGrps groups;
    CLogLines log;
    groups.GroupByRecovery(triggers, true, &log);
    EXPECT_EQ(groups.GetSize(), 2);
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_EQ(log.m_lines[0], "復帰同時刻の一元化にて発生トリガCHが存在しない，復帰時刻=【2014 08 17】(10 05 00)");
}

TEST(GroupByRecovery, FractionsOfTheSameSecondMergeAndAreNormalised)
{
    // Recoveries 0.2 and 0.4 seconds after 10:05:00 count as the same second, and the group stores
    // the whole second for both channels.
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), AtFraction(10, 5, 0, 0.2)),
                                         MakeTrigger(2, 2, At(10, 1), AtFraction(10, 5, 0, 0.4))});
    CTriggerGrps groups;
    groups.GroupByRecovery(triggers, true, nullptr);
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups.GetAt(0).m_tmRecoverCh[0].m_dt, At(10, 5).m_dt);
    EXPECT_EQ(groups.GetAt(0).m_tmRecoverCh[1].m_dt, At(10, 5).m_dt);
}

TEST(GroupByRecovery, WithoutGroupingOnlyOrdersByRecovery)
{
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 9)),
                                         MakeTrigger(2, 2, At(10, 1), At(10, 5)),
                                         MakeTrigger(3, 3, At(10, 2), At(10, 5))});
    CTriggerGrps groups;
    CLogLines log;
    groups.GroupByRecovery(triggers, false, &log);
    // Triggers 2 and 3 recover at the same time and keep their input order, both ahead of trigger
    // 1. They are not merged, and the log says that grouping is off.
    EXPECT_EQ(Numbers(groups), (std::vector<int>{2, 3, 1}));
    for (const CTriggerGrp& group : groups)
        EXPECT_EQ(group.m_bMerged, 0);
    EXPECT_EQ(log.m_lines, (std::vector<std::string>{"トリガー復帰時刻によるグルーピングしない"}));
}

TEST(GroupByRecovery, OpenTriggersFollowTheInsertionSteps)
{
    // An open trigger goes to the end; a later trigger recovering after every
    // valid time is appended behind it.
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 5)),
                                         MakeTrigger(2, 2, At(10, 1), CTimeEx::Invalid()),
                                         MakeTrigger(3, 3, At(10, 2), At(10, 3)),
                                         MakeTrigger(4, 4, At(10, 3), At(10, 9))});
    CTriggerGrps groups;
    groups.GroupByRecovery(triggers, false, nullptr);
    // Step by step: 1, then 1 2, then 3 goes before the later recovery of 1 to give 3 1 2, and 4
    // finds no later recovery and goes to the end.
    EXPECT_EQ(Numbers(groups), (std::vector<int>{3, 1, 2, 4}));
}

TEST(GroupByRecovery, LateAndEqualRecoveriesPassOpenTriggersOnlyUpToALaterRecovery)
{
    const CTimeEx open = CTimeEx::Invalid();
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(9, 0), At(10, 5)), MakeTrigger(2, 2, At(9, 1), open),
                                         MakeTrigger(3, 3, At(9, 2), At(10, 3)), MakeTrigger(4, 4, At(9, 3), At(10, 9)),
                                         MakeTrigger(5, 5, At(9, 4), open), MakeTrigger(6, 6, At(9, 5), At(10, 4)),
                                         MakeTrigger(7, 7, At(9, 6), At(10, 4)), MakeTrigger(8, 8, At(9, 7), At(10, 1)),
                                         MakeTrigger(9, 1, At(9, 8), At(10, 7))});
    CTriggerGrps groups;
    groups.GroupByRecovery(triggers, false, nullptr);
    // A trigger goes before the first one with a later recovery, and open triggers are passed over
    // in that search. Trigger 7 equals 6 and so lands behind it, before 1. Trigger 9 at 10:07
    // passes 1 and the open 2 and stops before 4 at 10:09, while the open 5 stays last.
    EXPECT_EQ(Numbers(groups), (std::vector<int>{8, 3, 6, 7, 1, 2, 9, 4, 5}));
}

TEST(GroupByRecovery, OpenTriggersMergeWithEachOther)
{
    // Two invalid recovery times count as equal here, so triggers that are both still open form
    // one group.
    const CTriggers triggers = Triggers({MakeTrigger(1, 1, At(10, 0), CTimeEx::Invalid()),
                                         MakeTrigger(2, 2, At(10, 1), CTimeEx::Invalid())});
    CTriggerGrps groups;
    groups.GroupByRecovery(triggers, true, nullptr);
    ASSERT_EQ(groups.GetSize(), 1);
    EXPECT_EQ(groups.GetAt(0).m_bMerged, 1);
    EXPECT_EQ(groups.GetAt(0).m_tmOccurCh[1].GetText(), "2014/08/17 10:01:00");
}

TEST(GroupByRecovery, CopiesTheSettings)
{
    CTriggers triggers;
    triggers.m_dSetting[5] = 60;
    CTriggerGrps groups;
    // This leftover group must be gone after the call, even though there are no triggers to
    // replace it.
    groups.Add(CTriggerGrp());
    groups.GroupByRecovery(triggers, true, nullptr);
    EXPECT_EQ(groups.GetSize(), 0);
    EXPECT_EQ(groups.m_dSetting[5], 60);
}

TEST(CTriggerGrps, LineArithmetic)
{
    const CTriggerGrps groups = MergedPattern({1, 0, 1});
    EXPECT_EQ(groups.LineCount(0, 2), 8);
    EXPECT_EQ(groups.LineCount(1, 1), 2);
    struct Case {
        int line, group, sub;
    };
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 2, 0}, {7, 2, 2}, {8, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that left sub unset would fail the check.
        int sub = -9;
        EXPECT_EQ(groups.LineToGroup(c.line, &sub), c.group) << c.line;
        EXPECT_EQ(sub, c.sub) << c.line;
    }
}

TEST(CTriggerGrps, FindLastToAndFindFirstFrom)
{
    CTriggerGrps empty;
    EXPECT_EQ(empty.FindLastTo(At(10, 0)), -1);
    EXPECT_EQ(empty.FindFirstFrom(At(10, 0)), -1);

    CTriggerGrps groups;
    groups.OneGroupPerTrigger(CTriggers().m_dSetting,
                              Triggers({MakeTrigger(1, 1, At(10, 0), At(10, 5)),
                                        MakeTrigger(2, 2, At(10, 1), At(10, 7)),
                                        MakeTrigger(3, 3, At(10, 2), At(10, 9))}));
    struct Case {
        CTimeEx t;
        int lastTo, firstFrom;
    };
    // The groups recover at 10:05, 10:07 and 10:09. In these cases both searches give the first
    // group that recovers no earlier than the time asked for, so 10:06 gives 1. When there is
    // none, as at 11:00, they give the last group.
    const Case cases[] = {
        {At(9, 0), 0, 0}, {At(10, 5), 0, 0}, {At(10, 6), 1, 1}, {At(10, 9), 2, 2}, {At(11, 0), 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groups.FindLastTo(c.t), c.lastTo) << c.t.GetText();
        EXPECT_EQ(groups.FindFirstFrom(c.t), c.firstFrom) << c.t.GetText();
    }
}
