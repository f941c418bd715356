#pragma once
#include "support/CxDialog.h"

#include <array>
#include <cstdint>

class CColorBtn;
class QLineEdit;

// "環境設定": the two graph colours of each channel and the four print
// margins. The caller fills the members, runs the dialog and, on OK, takes
// the members back.
class CSettEnv : public CxDialog {
    Q_OBJECT
public:
    static constexpr int kMaxMargin = 200;

    explicit CSettEnv(QWidget* parent = nullptr);

    std::array<std::uint32_t, 8> m_crLine{};
    std::array<std::uint32_t, 8> m_crMark{};
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;

    void accept() override;

private:
    struct MarginField {
        QLineEdit* edit;
        int* value;
    };

    QWidget* BuildColorGroup();
    QWidget* BuildMarginGroup();
    void OnInitDialog() override;
    bool ReadMargins();
    bool ReadMargin(const MarginField& field);

    std::array<CColorBtn*, 8> m_lineButtons{};
    std::array<CColorBtn*, 8> m_markButtons{};
    std::array<MarginField, 4> m_margins{};
};
