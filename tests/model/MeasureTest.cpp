/*
 * Tests the measurement model from single rows and triggers up to the CMeasures collection, and
 * the text form of values. The first tests fill objects by hand and check what is computed from
 * them, including the collections BuildDerived makes from rows and triggers. The later ones follow
 * ownership: ShareAt hands out a const object, ElementAt separates a shared one before it is
 * changed, and PutHolder adds a measurement that is read on demand. CountingSource stands behind
 * those slots, and its counter shows when a read took place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/CLogLines.h"
#include "model/CMeasures.h"
#include "model/ValueText.h"

namespace {

CTimeEx At(int h, int mi, int s = 0)
{
    return CTimeEx(2014, 8, 17, h, mi, s);
}

// An open trigger, one with an invalid recovery time, keeps its default recovery channel. The
// measured values stay at their defaults too, so a test sets only those it needs.
CTrigger MakeTrigger(int no, int ch, CTimeEx occur, CTimeEx recover)
{
    CTrigger trigger;
    trigger.m_nNo = no;
    trigger.m_nChOccur = ch;
    trigger.m_tmOccur = occur;
    trigger.m_tmRecover = recover;
    if (recover.IsValid())
        trigger.m_nChRecover = ch;
    return trigger;
}

} // namespace

TEST(CIntervals, GetMaxValueCoversAllRowsAndChannels)
{
    CIntervals rows;
    EXPECT_EQ(rows.GetMaxValue(), 0.0);
    rows.ElementAt(rows.FindOrAdd(At(10, 0))).m_dMax[7] = 14;
    // The outage row counts like the value row: 21 here beats the 14 of the row before.
    CInterval& outage = rows.ElementAt(rows.FindOrAdd(At(10, 5)));
    outage.m_nKind = CInterval::kindOutage;
    outage.m_dMax[2] = 21;
    EXPECT_EQ(rows.GetMaxValue(), 21.0);
}

TEST(CTriggers, GetMaxValueTakesTheOccurringChannelAtRecovery)
{
    CTriggers triggers;
    EXPECT_EQ(triggers.GetMaxValue(), 0.0);
    CTrigger trigger = MakeTrigger(1, 3, At(10, 0), At(10, 1));
    // Channel numbers start at 1 and array indexes at 0, so channel 3 reads index 2. The larger 50
    // belongs to channel 1, which did not occur, and is ignored.
    trigger.m_dRecover[2] = 12;
    trigger.m_dRecover[0] = 50;
    triggers.Add(trigger);
    EXPECT_EQ(triggers.GetMaxValue(), 12.0);
}

TEST(CMeasure, GetUsedChannelWalksTheUsedChannels)
{
    CMeasure measure;
    measure.m_bChUse[1] = 1;
    measure.m_bChUse[4] = 1;
    EXPECT_EQ(measure.GetUsedChannel(0), 1);
    EXPECT_EQ(measure.GetUsedChannel(1), 4);
    // Only two channels are in use, so asking for a third gives -1.
    EXPECT_EQ(measure.GetUsedChannel(2), -1);
}

TEST(CMeasure, ResetKeepsSettingsAndTheStartDayCount)
{
    CMeasure measure;
    measure.m_tmStart = At(10, 0);
    measure.m_bChUse[0] = 1;
    measure.m_intervals.m_nIntervalMin = 15;
    measure.m_intervals.FindOrAdd(At(10, 0));
    measure.m_triggers.m_dSetting[0] = 10;
    measure.m_triggers.Add(MakeTrigger(1, 1, At(10, 0), At(10, 1)));
    measure.m_grpRecv.Add(CTriggerGrp());
    measure.Reset();
    EXPECT_FALSE(measure.m_tmStart.IsValid());
    // Reset makes the start time invalid but leaves its day count, so validity has to be asked
    // before m_dt is used.
    EXPECT_EQ(measure.m_tmStart.m_dt, At(10, 0).m_dt);
    EXPECT_EQ(measure.m_bChUse[0], 0);
    EXPECT_EQ(measure.m_intervals.GetCount(), 0);
    EXPECT_EQ(measure.m_intervals.m_nIntervalMin, 15);
    EXPECT_EQ(measure.m_triggers.GetSize(), 0);
    EXPECT_EQ(measure.m_triggers.m_dSetting[0], 10);
    EXPECT_EQ(measure.m_grpRecv.GetSize(), 1);
}

TEST(CMeasure, GetTimeRangeWidensToTriggers)
{
    CMeasure measure;
    measure.m_intervals.FindOrAdd(At(10, 0));
    measure.m_intervals.FindOrAdd(At(11, 0));
    // The first trigger occurs before the first row at 10:00 and the second recovers after the
    // last row at 11:00, so each moves one end of the range.
    measure.m_triggers.Add(MakeTrigger(1, 1, At(9, 30), At(9, 40)));
    measure.m_triggers.Add(MakeTrigger(2, 2, At(10, 30), At(11, 30)));
    CTimeEx first = CTimeEx::Invalid();
    CTimeEx last = CTimeEx::Invalid();
    measure.GetTimeRange(first, last);
    EXPECT_EQ(first.GetText(), "2014/08/17 09:30:00");
    EXPECT_EQ(last.GetText(), "2014/08/17 11:30:00");

    measure.m_triggers.ElementAt(1).m_tmRecover = CTimeEx::Invalid();
    measure.GetTimeRange(first, last);
    EXPECT_EQ(last.GetText(), "2014/08/17 11:00:00") << "an open trigger does not move the end";
}

TEST(CMeasures, BuildDerivedFillsEveryDerivedCollection)
{
    CMeasures measures;
    CMeasure& measure = measures.ElementAt(measures.FindOrAdd(At(10, 0)));
    measure.m_triggers.m_dSetting[0] = 10;
    // The triggers are added against their time order: number 2 occurs at 10:01 and recovers at
    // 10:10, both before number 1. A collection sorted by time therefore begins with 2, and one in
    // the order of adding begins with 1.
    measure.m_triggers.Add(MakeTrigger(1, 1, At(10, 5), At(10, 20)));
    measure.m_triggers.Add(MakeTrigger(2, 2, At(10, 1), At(10, 10)));
    measure.m_intervals.FindOrAdd(At(10, 0));
    CInterval& outage = measure.m_intervals.ElementAt(measure.m_intervals.FindOrAdd(At(10, 3)));
    outage.m_nKind = CInterval::kindRecovery;
    outage.m_dCur[0] = 4;

    CLogLines log;
    measures.BuildDerived(true, &log);
    const CMeasure& built = *measures.ShareAt(0);
    ASSERT_EQ(built.m_triggersTm.GetSize(), 2);
    EXPECT_EQ(built.m_triggersTm.GetAt(0).m_nNo, 2);
    ASSERT_EQ(built.m_grpStd.GetSize(), 2);
    EXPECT_EQ(built.m_grpStd.GetAt(0).m_nNo, 2);
    // Of the two rows only the recovery row is taken over, together with its values.
    ASSERT_EQ(built.m_outages.GetCount(), 1);
    EXPECT_EQ(built.m_outages.GetAt(0).m_nKind, CInterval::kindRecovery);
    EXPECT_EQ(built.m_outages.GetAt(0).m_dCur[0], 4);
    ASSERT_EQ(built.m_grpRecv.GetSize(), 2);
    // These groups keep the order in which the triggers were added, and their times by channel are
    // not filled in.
    EXPECT_EQ(built.m_grpRecv.GetAt(0).m_nNo, 1);
    EXPECT_EQ(built.m_grpRecv.m_dSetting[0], 10);
    EXPECT_FALSE(built.m_grpRecv.GetAt(0).m_tmOccurCh[0].IsValid());
    ASSERT_EQ(built.m_grpTime.GetSize(), 2);
    EXPECT_EQ(built.m_grpTime.GetAt(0).m_nNo, 2);
    EXPECT_EQ(built.m_grpTime.m_dSetting[0], 10);
    EXPECT_TRUE(log.m_lines.empty());
}

TEST(CMeasures, ClearEmptiesNamesAndMeasurements)
{
    CMeasures measures;
    measures.m_strName = "測定A";
    measures.m_strChName[3] = "ポンプ";
    measures.FindOrAdd(At(10, 0));
    measures.Clear();
    EXPECT_TRUE(measures.m_strName.empty());
    EXPECT_TRUE(measures.m_strChName[3].empty());
    EXPECT_EQ(measures.GetCount(), 0);
}

TEST(CMeasures, CopyBehavesAsDeepWhileSharingUntilAChange)
{
    CMeasures measures;
    measures.ElementAt(measures.FindOrAdd(At(10, 0))).m_intervals.FindOrAdd(At(10, 0));
    CMeasures copy = measures;
    EXPECT_EQ(copy.ShareAt(0), measures.ShareAt(0)) << "a copy shares the rows";
    // ElementAt gives the copy its own measurement before returning the reference, so the new row
    // reaches only the copy: two rows there, still one in the source.
    copy.ElementAt(0).m_intervals.FindOrAdd(At(10, 1));
    EXPECT_NE(copy.ShareAt(0), measures.ShareAt(0));
    EXPECT_EQ(measures.ShareAt(0)->m_intervals.GetCount(), 1);
    EXPECT_EQ(copy.ShareAt(0)->m_intervals.GetCount(), 2);
}

TEST(CMeasures, ASharedMeasurementNeverChanges)
{
    CMeasures measures;
    measures.ElementAt(measures.FindOrAdd(At(10, 0))).m_bChUse[0] = 1;
    const std::shared_ptr<const CMeasure> shown = measures.ShareAt(0);
    EXPECT_EQ(shown, measures.ShareAt(0));
    // Because shown still holds the measurement, the collection changes a separate one. Neither
    // this change nor the removal reaches what shown points to.
    measures.ElementAt(0).m_bChUse[0] = 0;
    measures.RemoveAt(0);
    EXPECT_EQ(shown->m_bChUse[0], 1);
    EXPECT_EQ(shown->m_tmStart, At(10, 0));
}

TEST(CMeasures, AnUnsharedMeasurementChangesInPlace)
{
    CMeasures measures;
    // Only the raw pointer is kept. The shared pointer dies at the end of this statement, so
    // nobody else holds the measurement when ElementAt is called; keeping it would force a copy
    // and change the address.
    const CMeasure* before = measures.ShareAt(measures.FindOrAdd(At(10, 0))).get();
    measures.ElementAt(0).m_bChUse[2] = 1;
    EXPECT_EQ(measures.ShareAt(0).get(), before);
}

namespace {

// A measurement kept elsewhere, read on demand; counts its reads and can be
// made to fail.
class CountingSource : public TTElementSource<CMeasure> {
public:
    explicit CountingSource(const CTimeEx& start) { m_header.m_tmStart = start; }
    // Gives the start time without counting as a read, which lets the tests tell a key lookup from
    // a real read.
    const CMeasure& Header() const override { return m_header; }
    // Builds a new object on every call, so two reads never share one. The row added here is not
    // in the header, which shows that a measurement came from a read.
    std::shared_ptr<CMeasure> Read() const override
    {
        ++reads;
        if (fails)
            return nullptr;
        auto read = std::make_shared<CMeasure>(m_header);
        read->m_intervals.FindOrAdd(m_header.m_tmStart);
        return read;
    }
    // Mutable because Read is const yet has to count.
    mutable int reads = 0;
    bool fails = false;

private:
    CMeasure m_header;
};

}  // namespace

// Read when first shared, held only while someone holds it, the same object
// for every copy meanwhile; the key never reads.
TEST(CMeasures, AStoredMeasurementIsReadWhileInUseOnly)
{
    auto source = std::make_shared<CountingSource>(At(10, 0));
    CMeasures measures;
    measures.PutHolder(TTSharedSlot<CMeasure>(source));
    // Copied before anything is read, so the checks below show that both collections share one
    // later read.
    const CMeasures copy = measures;
    EXPECT_EQ(measures.StartAt(0), At(10, 0));
    EXPECT_EQ(source->reads, 0);

    std::shared_ptr<const CMeasure> held = measures.ShareAt(0);
    EXPECT_EQ(copy.ShareAt(0), held);
    EXPECT_EQ(source->reads, 1);
    EXPECT_EQ(held->m_intervals.GetCount(), 1);

    // A weak pointer watches the object without keeping it alive, so it expires once held lets go.
    // The next ShareAt then has to read a second time.
    const std::weak_ptr<const CMeasure> gone = held;
    held.reset();
    EXPECT_TRUE(gone.expired()) << "nobody holds it, so memory does not either";
    EXPECT_NE(copy.ShareAt(0), nullptr);
    EXPECT_EQ(source->reads, 2);
}

// A change reads it once and holds the changed copy; a stored measurement
// that cannot be read is refused, and a change of it throws.
TEST(CMeasures, AStoredMeasurementChangedOrUnreadable)
{
    auto source = std::make_shared<CountingSource>(At(10, 0));
    CMeasures measures;
    measures.PutHolder(TTSharedSlot<CMeasure>(source));
    const CMeasures before = measures;
    // The change cannot stay tied to the source, so this slot gives up its source and keeps the
    // changed object in memory. The earlier copy still refers to the source and reads the old
    // value from there.
    measures.ElementAt(0).m_bChUse[1] = 1;
    EXPECT_EQ(measures.HolderAt(0).GetSource(), nullptr);
    EXPECT_EQ(before.HolderAt(0).GetSource(), source.get());
    EXPECT_FALSE(measures.HolderAt(0).SameAs(before.HolderAt(0)));
    EXPECT_EQ(measures.ShareAt(0)->m_bChUse[1], 1);
    EXPECT_EQ(before.ShareAt(0)->m_bChUse[1], 0);

    auto broken = std::make_shared<CountingSource>(At(11, 0));
    broken->fails = true;
    // Putting the holder in needs only the header, so the count rises to 2 although the read will
    // fail. Its later start places it at position 1.
    measures.PutHolder(TTSharedSlot<CMeasure>(broken));
    EXPECT_EQ(measures.GetCount(), 2);
    // ShareAt can report the failed read as null, but ElementAt returns a reference and has to
    // throw.
    EXPECT_EQ(measures.ShareAt(1), nullptr);
    EXPECT_THROW(measures.ElementAt(1), std::runtime_error);
}

// Saved: the slot finds its element at the new place, while whoever held the
// object it had in memory keeps that same object.
TEST(CMeasures, AMeasurementSavedLiesInItsFileFromThenOn)
{
    CMeasures measures;
    measures.ElementAt(measures.FindOrAdd(At(10, 0))).m_bChUse[0] = 1;
    const std::shared_ptr<const CMeasure> shown = measures.ShareAt(0);
    auto source = std::make_shared<CountingSource>(At(10, 0));
    measures.HolderAt(0).Stored(source);
    EXPECT_EQ(measures.HolderAt(0).GetSource(), source.get());
    // A read would build an object without the channel flag set above. The same pointer and a read
    // count of 0 show that the object in memory was used.
    EXPECT_EQ(measures.ShareAt(0), shown) << "still held, so still the same";
    EXPECT_EQ(source->reads, 0);
}

// Values are cut toward zero, so 2400.9 stays below the limit as 2400, and -0.5 becomes 0 without
// a sign. Values under the 32-bit minimum, and NaN, give that minimum.
TEST(ValueText, OverFrom2401OtherwiseTruncated)
{
    struct Case {
        double value;
        const char* text;
    };
    // Below the 32-bit range of a Windows long (a damaged or foreign data
    // file), the same text on every platform.
    const Case cases[] = {{2400.9, "2400"},
                          {2401, "OVER"},
                          {5000, "OVER"},
                          {-0.5, "0"},
                          {-1.5, "-1"},
                          {12.7, "12"},
                          {0, "0"},
                          {-2147483647.9, "-2147483647"},
                          {-2147483648.0, "-2147483648"},
                          {-3e9, "-2147483648"},
                          {std::nan(""), "-2147483648"}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueText(c.value), c.text) << c.value;
    // Trigger values follow the same rule, and the second argument is the array index, not the
    // channel number.
    CTrigger trigger;
    trigger.m_dOccur[1] = 2401;
    trigger.m_dRecover[1] = 7.9;
    EXPECT_EQ(OccurValueText(trigger, 1), "OVER");
    EXPECT_EQ(RecoverValueText(trigger, 1), "7");
}
