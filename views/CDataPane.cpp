/*
 * Gives a pane its white background and repaints it on document hints; OnHint runs before update,
 * so the repaint shows what an override took in.
 */
#include "views/CDataPane.h"

CDataPane::CDataPane(CKVZViewDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_registration(doc, this)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFocusPolicy(Qt::StrongFocus);
}

void CDataPane::OnUpdate(IKVZView*, std::uint32_t hint, void* object)
{
    OnHint(hint, object);
    update();
}

void CDataPane::OnHint(std::uint32_t, void*) {}

void CDataPane::OnDraw(CxDC&) {}
