/*
 * Declares a dialog that offers year and month lists to QML by index and gives the caller a date.
 * QML writes yearIndex and monthIndex, onOk checks them and sets SelectBirthDate, and
 * onHeaderClose leaves without a date. A caller reads SelectBirthDate after the dialog has closed
 * and before it is shown again, since showing clears it.
 */
#pragma once
// Asks for the birth year and month when the server has none, before a purchase.
#include "dialogs/DialogBase.h"

#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class RegisterAgeDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ Caption NOTIFY textsChanged)
    Q_PROPERTY(QString description READ Description NOTIFY textsChanged)
    Q_PROPERTY(QString caution READ Caution NOTIFY textsChanged)
    Q_PROPERTY(QString okText READ OkText NOTIFY textsChanged)
    Q_PROPERTY(QString errorText READ ErrorText NOTIFY textsChanged)
    Q_PROPERTY(bool errorShown READ ErrorShown NOTIFY errorShownChanged)
    Q_PROPERTY(QStringList years READ Years NOTIFY textsChanged)
    Q_PROPERTY(QStringList months READ Months NOTIFY textsChanged)
    Q_PROPERTY(int yearIndex READ YearIndex WRITE SetYearIndex NOTIFY selectionChanged)
    Q_PROPERTY(int monthIndex READ MonthIndex WRITE SetMonthIndex NOTIFY selectionChanged)
public:
    explicit RegisterAgeDialog(QQuickItem *parent = nullptr);

    void Initialize();
    // Starts from a fresh state on every showing. This override would hide the other ShowDialog
    // overloads of the base class, so the using line brings them back.
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    // With isOkSelect true it may decline to close, namely while the year or the month is still on
    // its caption.
    void CloseDialog(bool isOkSelect = false) override;

    // Day 1 of the chosen month; invalid (none) until OK closed the dialog with a choice.
    QDate SelectBirthDate;

    QString Caption() const { return m_caption; }
    QString Description() const { return m_description; }
    QString Caution() const { return m_caution; }
    QString OkText() const { return m_okText; }
    QString ErrorText() const { return m_errorText; }
    bool ErrorShown() const { return m_errorShown; }
    QStringList Years() const { return m_years; }
    QStringList Months() const { return m_months; }
    int YearIndex() const { return m_yearIndex; }
    int MonthIndex() const { return m_monthIndex; }
    // Ignores an index outside the list, and an unchanged one, so a two-way binding does not keep
    // signalling.
    void SetYearIndex(int index);
    void SetMonthIndex(int index);
    // The year list for a given current year: the caption, then last year back 99 years.
    static QStringList YearEntries(int currentYear, const QString &caption);

public Q_SLOTS:
    void onOk() { CloseDialog(true); }
    void onHeaderClose() { CloseDialog(false); }

Q_SIGNALS:
    void textsChanged();
    void errorShownChanged();
    void selectionChanged();

protected:
    void componentComplete() override;

private:
    QString m_caption;
    QString m_description;
    QString m_caution;
    QString m_okText;
    QString m_errorText;
    // Raised by an incomplete OK and lowered only by Initialize; picking an entry does not lower
    // it.
    bool m_errorShown = false;
    QStringList m_years;
    QStringList m_months;
    // Positions in m_years and m_months, where 0 is the caption. A month's index equals its
    // number.
    int m_yearIndex = 0;
    int m_monthIndex = 0;
};
