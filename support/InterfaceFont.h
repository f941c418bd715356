#pragma once

// Makes "ＭＳ Ｐゴシック" (a proportional Japanese face; IPAPGothic here) the
// font of every window. Left to the locale, the fallback could be a face
// whose Latin letters are squeezed into half a square, which smears short
// texts such as "mm" and "mA".
void UseInterfaceFont();
