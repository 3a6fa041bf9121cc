#pragma once

#include "Models/LibraryItem.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The profile sheet's header: the own avatar (a click picks a new photo), the display name edited
/// in place, the handle copied by a click, and three counters over a backdrop taken from a favourite.
class ProfileHeader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY socialChanged FINAL)
    Q_PROPERTY(AccountService* account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY identityChanged FINAL)
    /// The handle's initial, "?" without a profile.
    Q_PROPERTY(QString initial READ initial NOTIFY identityChanged FINAL)
    Q_PROPERTY(bool owner READ owner NOTIFY identityChanged FINAL)
    /// "@handle"; without a profile the session's e-mail address, or nothing.
    Q_PROPERTY(QString handleLine READ handleLine NOTIFY identityChanged FINAL)
    /// The handle was copied; stays so while the sheet is open.
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged FINAL)
    /// The name field's text, seeded from the profile once the opening refresh returns.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    /// Three maps `value`, `label`: favourites, friends, titles watched to the end.
    Q_PROPERTY(QVariantList counters READ counters NOTIFY countersChanged FINAL)
    /// `shown` (false without a favourite), `url` and `symbol` of the backdrop's title.
    Q_PROPERTY(QVariantMap backdrop READ backdrop NOTIFY countersChanged FINAL)

public:
    /// Photos larger than this are not read.
    static constexpr qint64 MaximumPhotoBytes = 40 * 1024 * 1024;

    explicit ProfileHeader(QObject* parent = nullptr);

    [[nodiscard]] SocialService* social() const { return m_social; }
    void setSocial(SocialService* social);
    [[nodiscard]] AccountService* account() const { return m_account; }
    void setAccount(AccountService* account);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] QUrl avatarSource() const;
    [[nodiscard]] QString initial() const;
    [[nodiscard]] bool owner() const;
    [[nodiscard]] QString handleLine() const;
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] QVariantList counters() const;
    [[nodiscard]] QVariantMap backdrop() const;

    /// Titles with files, all of them watched: a series counts once its last episode is.
    [[nodiscard]] static int vusCount(const QList<LibraryItem>& items);
    /// The singular for 0 and 1, the plural beyond.
    [[nodiscard]] static QString counterLabel(qsizetype count, const QString& plural, const QString& singular);
    /// The first favourite with a backdrop address, else the first favourite; none without one.
    [[nodiscard]] static std::optional<LibraryItem> backdropTitle(const QList<LibraryItem>& favorites);
    /// The photo at `path` when it is a readable image file of reasonable size; blocking.
    [[nodiscard]] static std::optional<QImage> readPhoto(const QString& path);

    /// The sheet opens: refreshes the social state, then seeds the name field from the profile.
    Q_INVOKABLE void open();
    /// Saves the name field trimmed; a blank one removes the display name.
    Q_INVOKABLE void submitName();
    Q_INVOKABLE void copyHandle();
    /// Reads the chosen photo off the interface thread and saves it as the avatar; a file that is
    /// no image is ignored.
    Q_INVOKABLE void choosePhoto(const QUrl& file);

Q_SIGNALS:
    void socialChanged();
    void accountChanged();
    void storeChanged();
    void identityChanged();
    void copiedChanged();
    void nameChanged();
    void countersChanged();

private:
    QCoro::Task<> opening();
    QCoro::Task<> savingPhoto(QString path);

    QPointer<SocialService> m_social;
    QPointer<AccountService> m_account;
    QPointer<LibraryStore> m_store;
    bool m_copied = false;
    QString m_name;
};
