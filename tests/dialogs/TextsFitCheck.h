/*
 * Checks, through QtTest assertions, that the visible, non-empty texts of a widget's buttons,
 * labels, group boxes and drop-down lists fit their controls. The widths are compared with Qt's
 * size hints or with font-measured text plus a fixed pixel margin. Controls hidden relative to the
 * widget, or with empty text, are skipped.
 */
#pragma once
// Every shown text of a form's labels, buttons, group boxes and drop-down
// lists fits its control (a wrapped label: in height at its width).
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

inline void checkTextsFit(const QWidget &w)
{
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&w) || b->text().isEmpty())
            continue;
        QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(b->objectName() + ": " + b->text()));
    }
    for (const QLabel *l : w.findChildren<QLabel *>()) {
        if (!l->isVisibleTo(&w) || l->text().isEmpty())
            continue;
        // A wrapped label needs only the height its text takes at its present width, so its width
        // is not tested. An unwrapped one must meet its whole size hint.
        const int wrapped = l->wordWrap() ? l->heightForWidth(l->width()) : -1;
        const QSize need = wrapped >= 0 ? QSize(0, wrapped) : l->sizeHint();
        QVERIFY2(l->width() >= (l->wordWrap() ? 0 : need.width()) && l->height() >= need.height(),
                 qPrintable(l->objectName() + ": " + l->text()));
    }
    for (const QGroupBox *g : w.findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(&w) || g->title().isEmpty())
            continue;
        // A group box title gets an 8 pixel margin, the current entry of a drop-down list a 16
        // pixel one.
        QVERIFY2(g->width() >= g->fontMetrics().horizontalAdvance(g->title()) + 8, qPrintable(g->title()));
    }
    for (const QComboBox *c : w.findChildren<QComboBox *>()) {
        if (!c->isVisibleTo(&w) || c->currentText().isEmpty())
            continue;
        QVERIFY2(c->width() >= c->fontMetrics().horizontalAdvance(c->currentText()) + 16,
                 qPrintable(c->objectName() + ": " + c->currentText()));
    }
}
