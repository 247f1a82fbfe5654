#pragma once
// The head row the grid views draw above their rows: a first column with
// its caption, then one head per parameter number. GUI thread.

#include <QRect>
#include <QString>

#include <set>

class QPainter;

void PaintGridHeads(QPainter& painter, const QRect& damaged, int width, const QString& first,
                    const std::set<int>& parameters);
