#pragma once
#include "model/CComSettings.h"
#include "support/CxDialog.h"

#include <array>
#include <span>
#include <vector>

class QComboBox;
class QGridLayout;

// "通信設定": port, baud rate, data length, parity, stop bits and flow
// control of the recorder's serial line. Before it shows, it searches the
// ports that can be opened and offers only those. The caller fills
// m_settings, runs the dialog and, on OK, takes them back.
class CSetSerial : public CxDialog {
    Q_OBJECT
public:
    // One row of a choice table: the text listed and the value it stands for.
    struct Choice {
        const char* text;
        int value;
    };

    // nComPortAuto is the start-up setting "ComPortAuto": 0 lists every
    // port number searched, whether it opens or not.
    explicit CSetSerial(int nComPortAuto, QWidget* parent = nullptr);

    CComSettings m_settings;

    // The port numbers to offer: those that open with the test settings, or
    // every number searched when nComPortAuto is 0. Events are served
    // between ports so that the windows stay painted.
    static std::vector<unsigned> FindComPorts(int nComPortAuto);

    void accept() override;

private:
    // A drop-down list filled from a table, and the setting it edits.
    struct ChoiceList {
        QComboBox* combo;
        std::span<const Choice> table;
        int32_t* value;
    };

    QComboBox* AddList(QGridLayout* grid, int id, const char* label);
    void OnInitDialog() override;
    void FillPortList(const std::vector<unsigned>& ports);
    void SelectPort();
    static int PortFromText(const QString& text);

    int m_nComPortAuto;
    QComboBox* m_pPortList = nullptr;
    std::array<ChoiceList, 5> m_lists{};
};
