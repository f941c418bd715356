/*
 * Insets the printable area for page drawing; y falls towards the bottom of the page, so the top
 * margin is subtracted and the bottom one added.
 */
#include "print/PrintRect.h"

#include "store/CStoreData.h"

CxRect PrintRectWithin(const CxRect& printable, const CStoreData& margins)
{
    return {printable.left + margins.m_nMarginLeft, printable.top - margins.m_nMarginTop,
            printable.right - margins.m_nMarginRight - 5, printable.bottom + margins.m_nMarginBottom + 5};
}
