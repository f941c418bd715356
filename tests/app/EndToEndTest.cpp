// From an empty home folder to a filed, shown, exported and re-imported
// measurement, through the real main window and its dialogs, and back after
// a restart; and the README's first steps on the sample file, which also
// draw the README's pictures of them.
#include "app/CFirstSteps.h"
#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "compare/CCompareSet.h"
#include "compare/CCompareWindow.h"
#include "print/CGetDateTime.h"
#include "dialogs/CDatTensou.h"
#include "dialogs/CInData.h"
#include "dialogs/COutData.h"
#include "dialogs/CSettCustomers.h"
#include "model/DAT_measure.h"
#include "store/CKVZViewDoc.h"
#include "tests/common/DialogDrivers.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/RecorderFile.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets its own home folder, which stays while the application is stopped and started
// again. What a second Start finds there is what the first run wrote.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    void Start()
    {
        CAppOptions options;
        options.homeDir = m_home.path();
        options.programDir = m_home.path();
        options.exeName = QStringLiteral("kvzview");
        m_app = std::make_unique<CKVZViewApp>(options);
        ASSERT_TRUE(m_app->InitInstance());
    }

    // The window closes first, then the application does its exit work, and only then is it
    // destroyed. References taken from Frame() or Doc() end here and have to be fetched again
    // after the next Start.
    void Quit()
    {
        m_app->MainFrame()->close();
        m_app->ExitInstance();
        m_app.reset();
    }

    CMainFrame& Frame() const { return *m_app->MainFrame(); }
    CKVZViewDoc& Doc() const { return *m_app->Document(); }

    // The watch is set up before the trigger, because trigger() does not return until the modal
    // dialog has closed. For the same reason drive has to end by closing the dialog.
    template <typename Dialog>
    void RunCommand(int command, std::function<void(Dialog*)> drive)
    {
        ModalWatch<Dialog> watch(std::move(drive));
        Frame().Action(command)->trigger();
        ASSERT_TRUE(watch.Seen()) << command;
    }

    // Controls carry their number as object name, so 1047 is looked up as "1047". A control of
    // another type than T counts as missing too.
    template <typename T>
    static T* Control(QWidget* dialog, int id)
    {
        T* control = dialog->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    static void Press(QWidget* dialog, int id) { QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton); }

    static void Type(QWidget* dialog, int id, const QString& text)
    {
        // Cleared first, so that the typed text replaces what the field held and is not added to
        // it.
        Control<QLineEdit>(dialog, id)->clear();
        TypeText(Control<QLineEdit>(dialog, id), text);
    }

    void AddCustomerWithName(const QString& customer, const QString& measName)
    {
        RunCommand<CSettCustomers>(ID_CUSTOMER_INFO, [&](CSettCustomers* dlg) {
            Type(dlg, 1047, customer);
            // The customer is entered before the measurement name is typed, so that the name has a
            // customer to go under. Button 1 then closes the dialog.
            Press(dlg, 1049);
            Type(dlg, 1048, measName);
            Press(dlg, 1052);
            Press(dlg, 1);
        });
    }

    QPushButton* ShowButton() const
    {
        for (QPushButton* button : Frame().findChildren<QPushButton*>()) {
            // A button with the same text inside FirstSteps() is passed over; the tests want the
            // one in the dialog bar.
            if (button->text() == "表示" && !Frame().FirstSteps()->isAncestorOf(button))
                return button;
        }
        // ASSERT macros need a function that returns void, so the failure is added by hand.
        ADD_FAILURE() << "no 表示 in the dialog bar";
        return nullptr;
    }

    // Declared before m_app, so the application is destroyed first and still has its folder when a
    // test stops early.
    QTemporaryDir m_home;
    std::unique_ptr<CKVZViewApp> m_app;
};

// With KVZ_PICTURES set, the widget as drawn, under that name there.
void Picture(QWidget& widget, const char* name)
{
    // Nothing here creates the folder, so it has to exist already; otherwise the save fails and
    // the test with it.
    const QString folder = qEnvironmentVariable("KVZ_PICTURES");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(QString::fromUtf8(name)))) << name;
    }
}

TEST_F(EndToEndTest, FromAnEmptyStoreToAFiledExportedAndReimportedMeasurement)
{
    Start();
    ASSERT_EQ(Doc().m_customers.GetCount(), 0);
    AddCustomerWithName("需要家A", "測定1");
    ASSERT_EQ(Frame().CustomerCombo()->currentText(), "需要家A");
    ASSERT_EQ(Frame().MeasNameCombo()->currentText(), "測定1");

    const QString recorder = m_home.filePath("recorder.txt");
    WriteRecorderFile(recorder, {15, 45}, 6);
    RunCommand<CDatTensou>(ID_DATA_TRANSFER, [&](CDatTensou* dlg) {
        ReceiveFromFile session(recorder);
        Press(dlg, 1042);
        ASSERT_TRUE(session.Seen());
        QListWidget* received = Control<QListWidget>(dlg, 1041);
        ASSERT_EQ(received->count(), 2);
        // Of the two blocks received only the second, started at minute 45, is selected and filed.
        // The first stays behind, so button 1 asks before it closes and needs the answer prepared
        // here.
        received->item(1)->setSelected(true);
        Press(dlg, 1044);
        MessageAnswer discard(QMessageBox::Yes);
        Press(dlg, 1);
        EXPECT_TRUE(discard.Shown()) << "the 10:15 block was left unfiled";
    });
    ASSERT_EQ(Frame().MeasureCombo()->count(), 1);
    EXPECT_EQ(Frame().MeasureCombo()->currentText().toStdString(), FormatJpYmdHm(RecordedStart(45)));

    QTest::mouseClick(ShowButton(), Qt::LeftButton);
    EXPECT_EQ(Doc().m_strCustomer, "需要家A");
    EXPECT_EQ(Doc().ShownMeasure().m_tmStart, RecordedStart(45));
    EXPECT_EQ(Doc().ShownMeasure().m_intervals.GetAt(0).m_dCur[0], 6.0);

    const QString exported = m_home.filePath("export.DAT");
    RunCommand<COutData>(ID_DATA_EXPORT, [&](COutData* dlg) {
        FileAnswer file(exported);
        MessageAnswer saved(QMessageBox::Ok);
        // Button 1 saves and leaves the dialog open, so button 2 has to close it. Both answers
        // exist before the press because the questions come up during it.
        Press(dlg, 1);
        EXPECT_EQ(saved.Text(), "正常に保存しました");
        Press(dlg, 2);
    });

    AddCustomerWithName("需要家B", "別の測定");
    RunCommand<CInData>(ID_DATA_IMPORT, [&](CInData* dlg) {
        // Index 1 is 需要家B, so the import goes to another customer than the one exported from, and
        // the two can be compared later.
        Control<QComboBox>(dlg, 1065)->setCurrentIndex(1);
        FileAnswer file(exported);
        MessageAnswer loaded(QMessageBox::Ok);
        Press(dlg, 1);
        EXPECT_EQ(loaded.Text(), "正常に読み込みました");
        Press(dlg, 2);
    });
    // From here on the checks see what was written to disk and read again, not what the first run
    // had in memory.
    Quit();

    Start();
    const CCustomers& customers = Doc().m_customers;
    ASSERT_EQ(customers.GetCount(), 2);
    const CCustomer& a = customers.GetAt(0);
    const CCustomer& b = customers.GetAt(1);
    EXPECT_EQ(a.m_strName, "需要家A");
    EXPECT_EQ(b.m_strName, "需要家B");
    // Its own 別の測定 and the imported 測定1.
    ASSERT_EQ(b.GetCount(), 2);
    int found = 0;
    const CMeasures& imported = b.GetAt(b.Find("測定1", &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(imported.m_strName, "測定1");
    ASSERT_EQ(imported.GetCount(), 1);
    EXPECT_EQ(imported.GetAt(0).m_tmStart, RecordedStart(45));
    EXPECT_EQ(imported.GetAt(0).m_intervals.GetAt(0).m_dCur[0], 6.0);

    CMeasures original = a.GetAt(0);
    CMeasures copy = imported;
    const QString first = m_home.filePath("a.DAT"), second = m_home.filePath("b.DAT");
    // Both lists are written out and the files compared byte for byte, which also covers stored
    // values that are not checked one by one above.
    ASSERT_TRUE(DataFileSerialize(first.toStdString(), original, true));
    ASSERT_TRUE(DataFileSerialize(second.toStdString(), copy, true));
    QFile left(first), right(second);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly) && right.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), right.readAll());
    Quit();
}

// The README's first steps: a customer and a place, the sample file taken
// in, a measurement shown, a day written as PDF, two recordings compared.
TEST_F(EndToEndTest, FirstStepsOfTheReadmeOnTheSample)
{
    Start();
    // A fixed size keeps the layout of the pictures the same from run to run.
    Frame().resize(1024, 640);
    RunCommand<CSettCustomers>(ID_CUSTOMER_INFO, [&](CSettCustomers* dlg) {
        Type(dlg, 1047, "東町工場");
        Press(dlg, 1049);
        Type(dlg, 1048, "第１変電室");
        Press(dlg, 1052);
        Picture(*dlg, "step-customer.png");
        Press(dlg, 1);
    });
    ASSERT_EQ(Frame().MeasNameCombo()->currentText(), "第１変電室");

    const QString sample = QStringLiteral(KVZ_SOURCE_DIR "/samples/sample.txt");
    RunCommand<CDatTensou>(ID_DATA_TRANSFER, [&](CDatTensou* dlg) {
        ReceiveFromFile session(sample);
        Press(dlg, 1042);
        ASSERT_TRUE(session.Seen());
        QListWidget* received = Control<QListWidget>(dlg, 1041);
        ASSERT_EQ(received->count(), 3);
        // With all three recordings filed nothing is left over, so closing raises no question and
        // no answer is prepared, unlike in the test above.
        received->selectAll();
        Press(dlg, 1044);
        Picture(*dlg, "step-transfer.png");
        Press(dlg, 1);
    });
    ASSERT_EQ(Frame().MeasureCombo()->count(), 3);

    QTest::mouseClick(ShowButton(), Qt::LeftButton);
    // Nothing was picked in the measurement list, so this is the recording that is current after
    // the transfer.
    const CTimeEx first(2014, 8, 17, 0, 0, 0);
    ASSERT_EQ(Doc().ShownMeasure().m_tmStart, first);
    EXPECT_FALSE(Frame().FirstSteps()->isVisible());
    // Lets the pending layout and painting finish, so the picture shows the measurement.
    QApplication::processEvents();
    Picture(Frame(), "main-window.png");
    // Mode 2 is for the picture only; mode 1 is set again before printing and comparing.
    Frame().ApplyPaneMode(2);
    QApplication::processEvents();
    Picture(Frame(), "step-show.png");
    Frame().ApplyPaneMode(1);

    const QString pdf = m_home.filePath("day.pdf");
    {
        // Stands around the whole command, so it also answers a file question that comes after the
        // range dialog has closed.
        FileAnswer file(pdf);
        RunCommand<CGetDateTime>(ID_FILE_PRINT_PDF, [&](CGetDateTime* dlg) {
            Control<QDateEdit>(dlg, CGetDateTime::kStartDate)->setDate(QDate(2014, 8, 17));
            Control<QTimeEdit>(dlg, CGetDateTime::kStartTime)->setTime(QTime(0, 0, 0));
            Control<QDateEdit>(dlg, CGetDateTime::kEndDate)->setDate(QDate(2014, 8, 17));
            Control<QTimeEdit>(dlg, CGetDateTime::kEndTime)->setTime(QTime(2, 45, 0));
            Picture(*dlg, "step-print.png");
            // Calls the slot by name, which ends the dialog as accepted without going through a
            // button.
            QMetaObject::invokeMethod(dlg, "accept");
        });
        EXPECT_TRUE(file.Shown());
    }
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so this tells a written document from an empty or
    // foreign file.
    EXPECT_TRUE(written.read(5) == "%PDF-");
    EXPECT_EQ(Doc().m_tmPrintFrom, first);
    EXPECT_EQ(Doc().m_tmPrintTo, CTimeEx(2014, 8, 17, 2, 45, 0));

    // Triggered directly and not through RunCommand: the compare window is not modal, so the
    // trigger returns while it is open and the test can look at it.
    Frame().Action(ID_DATA_COMPARE)->trigger();
    CCompareWindow* compare = Frame().CompareWindow();
    ASSERT_NE(compare, nullptr);
    // Three recordings are filed, but the comparison opens with two, the one shown above being the
    // first.
    ASSERT_EQ(compare->Set().Count(), 2);
    EXPECT_EQ(compare->Set().At(0).choice.start, first);
    compare->resize(1000, 620);
    QApplication::processEvents();
    Picture(*compare, "step-compare.png");
    compare->close();
    Quit();
}

}  // namespace
