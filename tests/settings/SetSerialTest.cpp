/*
 * Checks the serial settings dialog: which ports it offers, how saved values select list rows, and
 * what OK and Cancel hand back. SetUp points every searched port number away from real devices,
 * and a test points some at pseudo-terminals that can be opened. Settings are assigned after
 * construction but before show(), because showing the dialog selects the rows. Pressing OK writes
 * the chosen rows back to m_settings.
 */
#include "intake/CPortMap.h"
#include "settings/CSetSerial.h"
#include "support/CxInformationDlg.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/QtTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every searched number is aimed at a device that does not exist, unless a
// test aims it at one of its pseudo-terminals.
class SetSerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this the offered ports would depend on the machine that runs the tests.
        for (int n = CPortMap::kSearchFirst; n <= CPortMap::kSearchLast; ++n)
            CPortMap::SetOverride(n, "/nonexistent/kvz-port-" + std::to_string(n));
    }
    void TearDown() override
    {
        // The overrides are set through a static function and are not tied to this fixture, so
        // they are cleared again after each test.
        for (int n = CPortMap::kSearchFirst; n <= CPortMap::kSearchLast; ++n)
            CPortMap::SetOverride(n, "");
    }

    // Replaces the path set by SetUp. The recorder is declared before the dialog in the tests, so
    // it is still there during the search.
    void AimAtPty(int n, const PtyRecorder& pty) { CPortMap::SetOverride(n, pty.Device()); }

    static QComboBox* List(CSetSerial& dlg, int id)
    {
        auto* combo = dlg.findChild<QComboBox*>(QString::number(id));
        EXPECT_NE(combo, nullptr) << id;
        return combo;
    }

    static QStringList Items(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    static QStringList ComNames(int first, int last)
    {
        QStringList names;
        for (int n = first; n <= last; ++n)
            names << QStringLiteral("COM%1").arg(n);
        return names;
    }

    // Controls are found by numeric object name; 1 is OK and 2 is Cancel.
    static void Press(CSetSerial& dlg, int id)
    {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
};

// Notes every information popup that shows, with its text.
class PopupSpy : public QObject {
public:
    // A filter on the application sees the events of every object, so the popup is noticed
    // although the test holds no pointer to it.
    PopupSpy() { qApp->installEventFilter(this); }
    ~PopupSpy() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* popup = qobject_cast<CxInformationDlg*>(watched))
                texts << popup->FirstText();
        }
        // Returning false lets the event go on to its receiver.
        return false;
    }
};

TEST_F(SetSerialTest, TheSearchRunsUnderTheInformationPopup)
{
    // Has to exist before the dialog is shown, or the popup would go unnoticed.
    PopupSpy spy;
    CSetSerial dlg(1);
    dlg.show();
    ASSERT_EQ(spy.texts.size(), 1);
    EXPECT_EQ(spy.texts[0].replace("\r\n", "\n"), "利用可能なポートを探しています\nしばらくお待ちください");
    EXPECT_TRUE(dlg.findChildren<CxInformationDlg*>().isEmpty()) << "closed after the search";
}

TEST_F(SetSerialTest, WithoutOpenablePortsTheFifteenTableNamesAreOffered)
{
    CSetSerial dlg(1);
    dlg.show();
    EXPECT_EQ(Items(List(dlg, 1016)), ComNames(1, 15));
}

TEST_F(SetSerialTest, ComPortAutoZeroOffersEveryNumberSearched)
{
    PtyRecorder pty;
    AimAtPty(7, pty);
    CSetSerial dlg(0);
    dlg.show();
    // Only COM7 could be opened, yet with 0 all twenty names are listed, so the result of opening
    // does not filter the list.
    EXPECT_EQ(Items(List(dlg, 1016)), ComNames(1, 20));
}

TEST_F(SetSerialTest, OnlyPortsThatOpenAreOfferedAndCom1SelectsCom12)
{
    PtyRecorder port3, port12;
    AimAtPty(3, port3);
    AimAtPty(12, port12);
    CSetSerial dlg(1);
    // COM1 is not offered. The plain fallback to the first item would give COM3, but COM12, whose
    // name begins with COM1, is expected, and OK then stores 12.
    dlg.m_settings.m_nComPort = 1;
    dlg.show();
    QComboBox* ports = List(dlg, 1016);
    EXPECT_EQ(Items(ports), (QStringList{"COM3", "COM12"}));
    EXPECT_EQ(ports->currentText(), "COM12");
    Press(dlg, 1);
    EXPECT_EQ(dlg.m_settings.m_nComPort, 12);
}

TEST_F(SetSerialTest, APortNotOfferedSelectsTheFirstItem)
{
    PtyRecorder port5;
    AimAtPty(5, port5);
    CSetSerial dlg(1);
    // No offered name begins with COM19, so the first item is taken.
    dlg.m_settings.m_nComPort = 19;
    dlg.show();
    EXPECT_EQ(List(dlg, 1016)->currentText(), "COM5");
}

TEST_F(SetSerialTest, ListsShowTheirTablesAndTheSavedValues)
{
    CSetSerial dlg(1);
    // Port, baud rate and data bits are saved as the values themselves, while stop bits, parity
    // and flow control are saved as row numbers: stop bits 1 shows 1.5 and parity 3 shows マーク.
    dlg.m_settings = {.m_nComPort = 4,
                      .m_nBaudRate = 9600,
                      .m_nDataBits = 7,
                      .m_nStopBits = 1,
                      .m_nParity = 3,
                      .m_nFlowCtrl = 0};
    dlg.show();
    EXPECT_EQ(Items(List(dlg, 1017)).join(','),
              "110,300,600,1200,2400,4800,9600,14400,19200,38400,56000,57600,115200,128000,256000");
    EXPECT_EQ(Items(List(dlg, 1018)).join(','), "4,5,6,7,8");
    EXPECT_EQ(Items(List(dlg, 1019)).join(','), "なし,奇数,偶数,マーク");
    EXPECT_EQ(Items(List(dlg, 1020)).join(','), "1,1.5,2");
    EXPECT_EQ(Items(List(dlg, 1021)).join(','), "なし,ハードウェア,Xon/Xoff");
    EXPECT_EQ(List(dlg, 1016)->currentText(), "COM4");
    EXPECT_EQ(List(dlg, 1017)->currentText(), "9600");
    EXPECT_EQ(List(dlg, 1018)->currentText(), "7");
    EXPECT_EQ(List(dlg, 1019)->currentText(), "マーク");
    EXPECT_EQ(List(dlg, 1020)->currentText(), "1.5");
    EXPECT_EQ(List(dlg, 1021)->currentText(), "なし");
}

TEST_F(SetSerialTest, UnknownValuesSelectRowZero)
{
    CSetSerial dlg(1);
    dlg.m_settings.m_nBaudRate = 12345;
    dlg.m_settings.m_nParity = 9;
    dlg.show();
    EXPECT_EQ(List(dlg, 1017)->currentText(), "110");
    EXPECT_EQ(List(dlg, 1019)->currentText(), "なし");
    Press(dlg, 1);
    // OK stores what the lists show, so the unknown 12345 is replaced by 110, the value of row 0.
    EXPECT_EQ(dlg.m_settings.m_nBaudRate, 110);
    EXPECT_EQ(dlg.m_settings.m_nParity, 0);
}

TEST_F(SetSerialTest, OkTakesTheChosenItems)
{
    CSetSerial dlg(1);
    dlg.show();
    // No port opens here, so the list holds COM1 to COM15 and row 10 is COM11.
    List(dlg, 1016)->setCurrentIndex(10);
    List(dlg, 1017)->setCurrentIndex(14);
    List(dlg, 1018)->setCurrentIndex(0);
    List(dlg, 1019)->setCurrentIndex(2);
    List(dlg, 1020)->setCurrentIndex(2);
    List(dlg, 1021)->setCurrentIndex(1);
    Press(dlg, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const CComSettings chosen{.m_nComPort = 11,
                              .m_nBaudRate = 256000,
                              .m_nDataBits = 4,
                              .m_nStopBits = 2,
                              .m_nParity = 2,
                              .m_nFlowCtrl = 1};
    EXPECT_EQ(dlg.m_settings, chosen);
}

TEST_F(SetSerialTest, CancelHandsNothingBack)
{
    CSetSerial dlg(1);
    // The members not named keep their defaults; the comparison at the end covers them too.
    const CComSettings saved{.m_nBaudRate = 9600};
    dlg.m_settings = saved;
    dlg.show();
    // Moves the list to 110, a value that would be stored if Cancel wrote the lists back.
    List(dlg, 1017)->setCurrentIndex(0);
    Press(dlg, 2);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_settings, saved);
}

}
