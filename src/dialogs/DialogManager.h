#pragma once
// Creates each dialog once from its asset, keeps it under a name, tracks which are showing
// and owns the click guard behind them.
#include "frame/CanvasScaler.h"
#include "dialogs/DialogBase.h"
#include "dialogs/DialogLayer.h"
#include "frame/NavigationHooks.h"
#include "frame/SingletonComponent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>



class DialogManager : public QObject, public SingletonComponent<DialogManager>, public IDialogLayer
{
    Q_OBJECT
public:
    static constexpr double NOT_CLOSE_TIME = 500; // ms after showing when a background tap is ignored

    DialogManager();
    ~DialogManager() override;

    // The dialog of that name (empty: the class name of T), made from T's asset on first use.
    template <class T>
    T *GetOrCreateDialog(const QString &dialogName = QString())
    {
        return qobject_cast<T *>(GetOrCreateDialog(QString::fromLatin1(T::staticMetaObject.className()), dialogName));
    }
    DialogBase *GetOrCreateDialog(const QString &className, const QString &dialogName);

    void SetLayer(DialogLayer *layer);
    DialogLayer *Layer() const { return m_layer; }

    DialogBase *VisibleDialog() const;
    QList<DialogBase *> VisibleDialogs() const;

    void SetScreenMatchMode(CanvasScaler::ScreenMatchMode mode = CanvasScaler::ScreenMatchMode::Expand);
    void SetInteractiveGuardButton(bool value = true);
    bool IsVisibleClickGuard() const;
    void SetVisibleClickGuard(bool visible);

    // Edge queries for screens that poll.
    bool IsShowDialog();
    bool IsCloseDialog();
    bool IsVisibleDialog() const { return m_IsShowDialogNow && m_IsShowDialogOld; }
    bool IsHideDialog() const { return !m_IsShowDialogNow && !m_IsShowDialogOld; }

    void OnClickGuard();

    // IDialogLayer
    bool IsAnyDialogVisible() const override { return !m_VisibleDialogs.isEmpty(); }
    void OnBackKey() override;
    void UpdateCanvasScaler(bool isLandscape) override;

private:
    void OnShow(DialogBase *dialog);
    void OnClose(DialogBase *dialog);
    void UpdateModality();

    QHash<QString, QPointer<DialogBase>> m_Dialogs;
    QList<QPointer<DialogBase>> m_VisibleDialogs;
    QPointer<DialogLayer> m_layer;
    double m_shownAt = -1e9; // real time of the last show, seconds
    bool m_IsShowDialogNow = false;
    bool m_IsShowDialogOld = false;
};
