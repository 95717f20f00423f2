/*
 * Fills the line-style combos with icon-only items, so position alone tells the styles apart.
 */
#include "penstylepixmap.h"

#include "data/xutility.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

#include <memory>

QPixmap* CreatePenStylePixmap(int penStyle, int width, int height)
{
    return XUtility::CreatePenStylePixmap(penStyle, width, height);
}

void FillPenStyleCombo(QComboBox* combo)
{
    constexpr int width = 75, height = 15;
    combo->clear();
    combo->setIconSize(QSize(width, height));
    for (int style = 1; style <= 5; ++style) {
        // QIcon keeps its own reference to the pixmap data, so this picture can be freed after
        // each pass.
        const std::unique_ptr<QPixmap> picture(CreatePenStylePixmap(style, width, height));
        combo->addItem(QIcon(*picture), QString());
    }
}
