#pragma once
// The contact button on its own, for screens without the whole footer (the play screen): it
// opens the inquiry page of the selected booth, as the footer's contact button does.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ContactButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QQuickItem::QQuickItem;

public Q_SLOTS:
    void onClicked();
};
