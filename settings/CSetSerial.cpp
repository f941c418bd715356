/*
 * Runs the serial settings dialog. The constructor builds empty lists and ties each, except the
 * port list, to a choice table and a field of m_settings; OnInitDialog() then searches the ports,
 * fills the lists and selects the caller's values. accept() writes the selected values back
 * through the same ties, so a cancelled dialog leaves m_settings alone. The port goes by its text
 * instead of a table row, because its list depends on the search.
 */
#include "settings/CSetSerial.h"

#include "intake/CPortMap.h"
#include "intake/CxComPort.h"
#include "support/CxInformationDlg.h"
#include "support/OkCancelButtons.h"
#include "support/PumpMessages.h"

#include <QDialogButtonBox>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using Choice = CSetSerial::Choice;

constexpr Choice kPorts[] = {
    {"COM1", 1},   {"COM2", 2},   {"COM3", 3},   {"COM4", 4},   {"COM5", 5},
    {"COM6", 6},   {"COM7", 7},   {"COM8", 8},   {"COM9", 9},   {"COM10", 10},
    {"COM11", 11}, {"COM12", 12}, {"COM13", 13}, {"COM14", 14}, {"COM15", 15},
};
constexpr Choice kBaudRates[] = {
    {"110", 110},     {"300", 300},     {"600", 600},       {"1200", 1200},     {"2400", 2400},
    {"4800", 4800},   {"9600", 9600},   {"14400", 14400},   {"19200", 19200},   {"38400", 38400},
    {"56000", 56000}, {"57600", 57600}, {"115200", 115200}, {"128000", 128000}, {"256000", 256000},
};
constexpr Choice kDataBits[] = {{"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
constexpr Choice kParities[] = {{"なし", 0}, {"奇数", 1}, {"偶数", 2}, {"マーク", 3}};
// The values are codes, not counts: one stop bit is 0 and two are 2.
constexpr Choice kStopBits[] = {{"1", 0}, {"1.5", 1}, {"2", 2}};
constexpr Choice kFlows[] = {{"なし", 0}, {"ハードウェア", 1}, {"Xon/Xoff", 2}};

// An unknown value gives row 0: a baud rate of 2500 selects "110", and OK then stores 110.
int RowOfValue(std::span<const Choice> table, int value)
{
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].value == value)
            return int(row);
    }
    return 0;
}

// A port above 15 is not in the table and yields "COM1".
QString PortTableText(int port)
{
    return QString::fromUtf8(kPorts[RowOfValue(kPorts, port)].text);
}

// Tries the port by opening it at 2400 baud with 8 data bits, no parity and one stop bit, then
// closes it at once so it isn't kept occupied.
bool PortOpens(unsigned n)
{
    CxComPort port;
    port.Configure({.m_nComPort = static_cast<int32_t>(n),
                    .m_nBaudRate = 2400,
                    .m_nDataBits = 8,
                    .m_nStopBits = 0,
                    .m_nParity = 0,
                    .m_nFlowCtrl = 0});
    const bool opened = port.Open();
    port.Close();
    return opened;
}

}

CSetSerial::CSetSerial(int nComPortAuto, QWidget* parent)
    : CxDialog(parent)
    , m_nComPortAuto(nComPortAuto)
{
    setWindowTitle(QStringLiteral("通信設定"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_pPortList = AddList(grid, 1016, "ポート番号：");
    // Each row binds a list, its table and the field it edits; filling and storing both loop over
    // these rows. The pointers lead into this object's own m_settings, so the caller may assign it
    // after construction.
    m_lists = {{
        {AddList(grid, 1017, "ボーレイト："), kBaudRates, &m_settings.m_nBaudRate},
        {AddList(grid, 1018, "データ長："), kDataBits, &m_settings.m_nDataBits},
        {AddList(grid, 1019, "パリティチェック："), kParities, &m_settings.m_nParity},
        {AddList(grid, 1020, "ストップビット："), kStopBits, &m_settings.m_nStopBits},
        {AddList(grid, 1021, "フロー制御："), kFlows, &m_settings.m_nFlowCtrl},
    }};
    layout->addWidget(MakeOkCancelButtons(this));
}

QComboBox* CSetSerial::AddList(QGridLayout* grid, int id, const char* label)
{
    // An empty grid already counts one row, so the first list goes to row 1 and each later one
    // below the last.
    const int row = grid->rowCount();
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    // Filled when the dialog opens: the width follows the texts, whatever the font.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

std::vector<unsigned> CSetSerial::FindComPorts(int nComPortAuto)
{
    std::vector<unsigned> ports;
    for (unsigned n = CPortMap::kSearchFirst; n <= unsigned(CPortMap::kSearchLast); ++n) {
        if (PortOpens(n) || nComPortAuto == 0)
            ports.push_back(n);
        // When PumpMessages() returns false the search stops, and the ports found so far are
        // returned.
        if (!PumpMessages())
            break;
    }
    return ports;
}

// The values are selected here and not in the constructor, because the caller fills m_settings in
// between. The port list must be filled before SelectPort() looks through it.
void CSetSerial::OnInitDialog()
{
    const CxInformationDlg searching(QStringLiteral("利用可能なポートを探しています\r\nしばらくお待ちください"), this);
    FillPortList(FindComPorts(m_nComPortAuto));
    for (const ChoiceList& list : m_lists) {
        for (const Choice& choice : list.table)
            list.combo->addItem(QString::fromUtf8(choice.text));
    }
    SelectPort();
    for (const ChoiceList& list : m_lists)
        list.combo->setCurrentIndex(RowOfValue(list.table, *list.value));
}

void CSetSerial::FillPortList(const std::vector<unsigned>& ports)
{
    m_pPortList->clear();
    // If no port was found, the whole table COM1 to COM15 is offered, so the user still has
    // something to choose.
    if (ports.empty()) {
        for (const Choice& choice : kPorts)
            m_pPortList->addItem(QString::fromUtf8(choice.text));
        return;
    }
    for (unsigned n : ports)
        m_pPortList->addItem(QStringLiteral("COM%1").arg(n));
}

// The first item beginning with the saved port's table text (so COM1 may
// select COM12), else the first item.
void CSetSerial::SelectPort()
{
    const QString wanted = PortTableText(m_settings.m_nComPort);
    for (int i = 0; i < m_pPortList->count(); ++i) {
        if (m_pPortList->itemText(i).startsWith(wanted)) {
            m_pPortList->setCurrentIndex(i);
            return;
        }
    }
    m_pPortList->setCurrentIndex(0);
}

// Skips the three letters: "COM12" gives 12. A text too short to hold a digit, the empty one
// included, gives 1.
int CSetSerial::PortFromText(const QString& text)
{
    if (text.size() < 4)
        return 1;
    return text.mid(3).toInt();
}

void CSetSerial::accept()
{
    m_settings.m_nComPort = PortFromText(m_pPortList->currentText());
    for (const ChoiceList& list : m_lists) {
        // currentIndex() is -1 when nothing is selected; the first row is then stored.
        const int row = list.combo->currentIndex();
        *list.value = list.table[row < 0 ? 0 : std::size_t(row)].value;
    }
    // Closing comes last, so the settings are complete when the caller's exec() returns.
    QDialog::accept();
}
