/*
 * Exports one measurement name through COutData and imports data files through CInData, using real
 * files in a temporary folder. Both dialogs work on the fixture's m_customers, so what an import
 * files there can be exported again by the next dialog. File choosers and message boxes are
 * answered by FileAnswer and MessageAnswer objects, which must exist before PressDefault and live
 * until it returns. DataFileSerialize and byte-level editing supply the input files for name
 * clashes, files without a measurement and older versions.
 */
#include "dialogs/CInData.h"
#include "dialogs/COutData.h"
#include "model/DAT_measure.h"
#include "tests/common/DialogDrivers.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/ScopedFileFolders.h"
#include "tests/common/StoreTestData.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using Names = std::vector<std::string>;

// Binary mode keeps line-end bytes untouched, so two files can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string FileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream truncates an existing file. The stream is a temporary, so it is flushed and
// closed before the function returns.
void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

class ExportImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(m_dir.isValid());
        CMeasures site = MakeMeasures("Site", {1, 7, 30});
        site.m_strChName[0] = "主幹";
        site.m_strChName[7] = "ﾎﾟﾝﾌﾟ";
        // The store orders measurement names, so "Annex" is index 0 and "Site" index 1 although
        // "Site" is given first. The tests pass these indexes to the combo boxes.
        m_customers = MakeCustomers({{"Alpha", {site, MakeMeasures("Annex", {2})}},
                                     {"Beta", {MakeMeasures("Other")}},
                                     {"Empty", {}}});
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    static void Choose(QDialog& dlg, int comboId, int row)
    {
        // Widgets carry their control number as object name, so the id is turned into text for the
        // lookup.
        dlg.findChild<QComboBox*>(QString::number(comboId))->setCurrentIndex(row);
    }

    static void PressDefault(QDialog& dlg) { QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton); }

    // Saves through the dialog as a user would and checks the success message on the way. The path
    // should name a file that does not exist yet: an existing one brings up the overwrite
    // question, while the single Ok here is meant for the success message.
    void Export(int customer, int measName, const QString& path)
    {
        COutData dlg(m_customers);
        dlg.show();
        // The customer comes first, because the measurement names offered in 1066 depend on it.
        Choose(dlg, 1065, customer);
        Choose(dlg, 1066, measName);
        FileAnswer file(path);
        MessageAnswer done(QMessageBox::Ok);
        PressDefault(dlg);
        ASSERT_TRUE(done.Shown());
        EXPECT_EQ(done.Text(), "正常に保存しました");
        EXPECT_EQ(done.Icon(), QMessageBox::Information);
    }

    ScopedFileFolders m_fileFolders;
    QTemporaryDir m_dir;
    CCustomers m_customers;
};

TEST_F(ExportImportTest, ExportProposesADatedNameAndWritesTheMeasurementName)
{
    COutData dlg(m_customers);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "データのエクスポート");
    Choose(dlg, 1066, 1);
    FileAnswer file(Path("out.DAT"));
    MessageAnswer done(QMessageBox::Ok);
    PressDefault(dlg);
    ASSERT_TRUE(file.Shown());
    EXPECT_EQ(file.Title(), "名前を付けて保存");
    // Only the shape is checked, with the folder stripped first: DAT_, exactly twelve digits, then
    // .DAT.
    EXPECT_TRUE(QRegularExpression("^DAT_\\d{12}\\.DAT$").match(QFileInfo(file.Proposed()).fileName()).hasMatch())
        << file.Proposed().toStdString();
    EXPECT_TRUE(done.Shown());
    CMeasures written;
    // The last argument selects the direction: false reads the file into the object, true writes
    // the object out.
    ASSERT_TRUE(DataFileSerialize(Path("out.DAT").toStdString(), written, false));
    EXPECT_EQ(written.m_strName, "Site");
    EXPECT_EQ(written.m_strChName[0], "主幹");
    EXPECT_EQ(StartsOf(written).size(), 3u);
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open for the next export";
}

TEST_F(ExportImportTest, ExportAndImportOpenInTheFolderOfTheLastDataFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("出力")));
    const QString folder = Path(QStringLiteral("出力"));
    Export(0, 1, folder + QStringLiteral("/site.DAT"));

    // A new dialog object is used, so the folder has to be remembered outside the one that saved
    // the file. The import dialog below must start from the same folder.
    COutData again(m_customers);
    again.show();
    FileAnswer saveAgain(QString{});
    PressDefault(again);
    ASSERT_TRUE(saveAgain.Shown());
    EXPECT_EQ(saveAgain.Folder(), folder);
    EXPECT_EQ(QFileInfo(saveAgain.Proposed()).absolutePath(), folder);

    CInData import(m_customers);
    import.show();
    FileAnswer open(QString{});
    PressDefault(import);
    ASSERT_TRUE(open.Shown());
    EXPECT_EQ(open.Folder(), folder);
}

TEST_F(ExportImportTest, ExportAsksBeforeOverwriting)
{
    WriteBytes(Path("taken.DAT"), "keep me");
    COutData dlg(m_customers);
    dlg.show();
    FileAnswer first(Path("taken.DAT"));
    MessageAnswer overwrite(QMessageBox::No);
    // Rejects the chooser that remains after the No, which would otherwise keep PressDefault from
    // returning.
    ModalWatch<QFileDialog> giveUp([](QFileDialog* again) { again->reject(); }, nullptr);
    PressDefault(dlg);
    ASSERT_TRUE(overwrite.Shown());
    EXPECT_EQ(overwrite.Text(), "taken.DAT は既に存在します。\n上書きしますか？");
    // The old content must survive, so the file may not be opened for writing before the question
    // is answered.
    EXPECT_EQ(FileBytes(Path("taken.DAT")), "keep me");
}

TEST_F(ExportImportTest, ExportThenImportIntoAnotherCustomerGivesIdenticalData)
{
    Export(0, 1, Path("site.DAT"));
    CInData dlg(m_customers);
    QSignalSpy imported(&dlg, &CInData::Imported);
    dlg.show();
    // Customer 1 has only "Other", so "Site" arrives without a name clash and sorts in at index 1,
    // the index exported below.
    Choose(dlg, 1065, 1);
    FileAnswer file(Path("site.DAT"));
    MessageAnswer done(QMessageBox::Ok);
    PressDefault(dlg);
    ASSERT_TRUE(done.Shown());
    EXPECT_EQ(file.Title(), "測定データファイル");
    EXPECT_EQ(done.Text(), "正常に読み込みました");
    EXPECT_EQ(imported.count(), 1);
    ASSERT_EQ(NamesOf(m_customers.GetAt(1)), (Names{"Other", "Site"}));

    Export(1, 1, Path("again.DAT"));
    // Comparing whole files also covers stored values that no test reads one by one.
    EXPECT_EQ(FileBytes(Path("again.DAT")), FileBytes(Path("site.DAT")));
}

TEST_F(ExportImportTest, ATakenNameIsProposedWithTheNextFreeNumber)
{
    // FindOrAdd creates the entry and gives its index, and the full object is then assigned into
    // that slot. Both carry the name "Site1", so the order of the names still holds.
    m_customers.ElementAt(0).ElementAt(m_customers.ElementAt(0).FindOrAdd("Site1")) = MakeMeasures("Site1");
    // "SITE" clashes with "Site" because case is ignored, and "SITE1" clashes with "Site1", so
    // "SITE2" is the first free name. The spelling from the file is kept.
    CMeasures file = MakeMeasures("SITE", {9});
    WriteBytes(Path("x.DAT"), "");
    ASSERT_TRUE(DataFileSerialize(Path("x.DAT").toStdString(), file, true));

    CInData dlg(m_customers);
    dlg.show();
    FileAnswer chosen(Path("x.DAT"));
    // The answers are used in the order the boxes appear: Yes for the rename question, Ok for the
    // success message. Text() without an index gives the first box.
    MessageAnswer rename({QMessageBox::Yes, QMessageBox::Ok});
    PressDefault(dlg);
    ASSERT_EQ(rename.Count(), 2);
    EXPECT_EQ(rename.Text(1), "正常に読み込みました");
    EXPECT_EQ(rename.Text(), "測定名称が重複しています\n次の名称に変更して登録します\nSITE2");
    EXPECT_EQ(rename.Icon(), QMessageBox::Question);
    EXPECT_EQ(NamesOf(m_customers.GetAt(0)), (Names{"Annex", "Site", "Site1", "SITE2"}));
    // Minute 9 was written only to the file, so it proves that the imported data sits under the
    // new name.
    EXPECT_EQ(StartsOf(m_customers.GetAt(0).GetAt(3)), (Names{"2014/01/31 10:09:00"}));
}

TEST_F(ExportImportTest, NoToTheRenameQuestionFilesNothing)
{
    CMeasures file = MakeMeasures("annex", {9});
    ASSERT_TRUE(DataFileSerialize(Path("x.DAT").toStdString(), file, true));
    CInData dlg(m_customers);
    dlg.show();
    FileAnswer chosen(Path("x.DAT"));
    MessageAnswer rename(QMessageBox::No);
    PressDefault(dlg);
    ASSERT_TRUE(rename.Shown());
    // No numbered variant of "annex" exists yet, so counting starts at 1.
    EXPECT_TRUE(rename.Text().endsWith("\nannex1"));
    EXPECT_EQ(NamesOf(m_customers.GetAt(0)), (Names{"Annex", "Site"}));
}

TEST_F(ExportImportTest, ImportIntoACustomerWithoutMeasurementNamesDoesNothing)
{
    CInData dlg(m_customers);
    dlg.show();
    Choose(dlg, 1065, 2);
    EXPECT_EQ(dlg.findChild<QComboBox*>("1066")->count(), 0);
    FileAnswer file(Path("never.DAT"));
    PressDefault(dlg);
    // No window is expected, so there is nothing to wait for. The event loop runs for a moment to
    // let a chooser appear before its absence is checked.
    QTest::qWait(30);
    EXPECT_FALSE(file.Shown());
    EXPECT_EQ(m_customers.GetAt(2).GetCount(), 0);
}

// A data file without a measurement (what converting an empty or foreign
// file used to write: no name, no records) is refused, named or not.
TEST_F(ExportImportTest, AFileWithoutAMeasurementIsRefused)
{
    for (const char* name : {"", "Named"}) {
        CMeasures empty;
        empty.m_strName = name;
        ASSERT_TRUE(DataFileSerialize(Path("empty.DAT").toStdString(), empty, true));
        // Copied before the dialog runs, as the comparison needs the names from before the import.
        const CCustomers before = m_customers;
        CInData dlg(m_customers);
        dlg.show();
        QSignalSpy imported(&dlg, &CInData::Imported);
        FileAnswer chosen(Path("empty.DAT"));
        MessageAnswer refused(QMessageBox::Ok);
        PressDefault(dlg);
        // Exactly one box means that no success message followed the refusal.
        ASSERT_EQ(refused.Count(), 1) << name;
        EXPECT_EQ(refused.Text(), "測定データが見つかりませんでした\n" + Path("empty.DAT")) << name;
        EXPECT_EQ(refused.Icon(), QMessageBox::Critical) << name;
        EXPECT_EQ(NamesOf(m_customers.GetAt(0)), NamesOf(before.GetAt(0))) << name;
        EXPECT_EQ(imported.count(), 0) << name;
    }
}

// A version 6 or 7 file has no channel names after the measurement name.
std::string AsOlderVersion(const std::string& v8, int32_t version, const std::string& name,
                           const std::array<std::string, 8>& chNames)
{
    // The offsets follow the layout of the file: a length byte and the signature, four version
    // bytes, a length byte and the measurement name, then eight channel names with a length byte
    // each. One length byte per string holds only for short strings, so test names must stay
    // short.
    const std::size_t versionAt = 1 + std::string(kMeasSignature).size();
    std::size_t namesAt = versionAt + 4 + 1 + name.size();
    // For "a", "bb", "d", "h" and four empty names this comes to 8 length bytes plus 5 letters, so
    // 13 bytes are cut out.
    std::size_t namesBytes = 0;
    for (const std::string& ch : chNames)
        namesBytes += 1 + ch.size();
    std::string older = v8.substr(0, namesAt) + v8.substr(namesAt + namesBytes);
    // Overwrites only the first of the four version bytes, the low one in little-endian order,
    // which is enough for 6 and 7.
    older[versionAt] = char(version);
    return older;
}

class OlderVersionImport : public ExportImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(OlderVersionImport, GivesEightEmptyChannelNames)
{
    CMeasures file = MakeMeasures("Old", {3});
    // Different lengths, empty names included, make the cut depend on the real sizes. A wrong cut
    // would shift the records behind it and spoil the start time checked at the end.
    std::array<std::string, 8> chNames{"a", "bb", "", "d", "", "", "", "h"};
    std::copy(chNames.begin(), chNames.end(), file.m_strChName);
    ASSERT_TRUE(DataFileSerialize(Path("v8.DAT").toStdString(), file, true));
    WriteBytes(Path("old.DAT"), AsOlderVersion(FileBytes(Path("v8.DAT")), GetParam(), "Old", chNames));

    CInData dlg(m_customers);
    dlg.show();
    FileAnswer chosen(Path("old.DAT"));
    MessageAnswer done(QMessageBox::Ok);
    PressDefault(dlg);
    ASSERT_TRUE(done.Shown());
    const CCustomer& alpha = m_customers.GetAt(0);
    ASSERT_EQ(NamesOf(alpha), (Names{"Annex", "Old", "Site"}));
    // "Old" sorts between "Annex" and "Site", hence index 1.
    for (const std::string& ch : alpha.GetAt(1).m_strChName)
        EXPECT_EQ(ch, "");
    EXPECT_EQ(StartsOf(alpha.GetAt(1)), (Names{"2014/01/31 10:03:00"}));
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderVersionImport, ::testing::Values(6, 7));

}
