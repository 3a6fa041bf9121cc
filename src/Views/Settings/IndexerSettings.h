#pragma once

#include "Services/Download/ReleaseSearchEngine.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The Torznab indexers and the Prowlarr connection on the sources page: the list, the add sheet's
/// fields, detection and import with their result line. The list and the connection live in the
/// release search engine; this keeps only what the page shows meanwhile.
class IndexerSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ReleaseSearchEngine* search READ search WRITE setSearch NOTIFY searchChanged FINAL)
    /// One map per source, in order: "id", "name", "endpoint", "isEnabled" (never the key).
    Q_PROPERTY(QVariantList sources READ sources NOTIFY searchChanged FINAL)
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged FINAL)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY importChanged FINAL)
    Q_PROPERTY(bool canImport READ canImport NOTIFY importChanged FINAL)
    Q_PROPERTY(bool isAddingSource READ isAddingSource WRITE setAddingSource NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString newEndpoint READ newEndpoint WRITE setNewEndpoint NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString newKey READ newKey WRITE setNewKey NOTIFY sheetChanged FINAL)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY sheetChanged FINAL)

public:
    static inline const QString Detected = QStringLiteral("Prowlarr détecté, clé récupérée depuis sa configuration.");
    static inline const QString NotDetected = QStringLiteral("Aucune instance Prowlarr joignable à cette adresse.");

    explicit IndexerSettings(QObject* parent = nullptr);

    [[nodiscard]] ReleaseSearchEngine* search() const { return m_search; }
    void setSearch(ReleaseSearchEngine* search);
    [[nodiscard]] QVariantList sources() const;
    [[nodiscard]] QString importMessage() const { return m_importMessage; }
    [[nodiscard]] bool isImporting() const { return m_isImporting; }
    /// The stored key, untrimmed, is not empty and no import runs.
    [[nodiscard]] bool canImport() const;

    [[nodiscard]] bool isAddingSource() const { return m_isAddingSource; }
    void setAddingSource(bool adding);
    [[nodiscard]] QString newName() const { return m_newName; }
    void setNewName(const QString& name);
    [[nodiscard]] QString newEndpoint() const { return m_newEndpoint; }
    void setNewEndpoint(const QString& endpoint);
    [[nodiscard]] QString newKey() const { return m_newKey; }
    void setNewKey(const QString& key);
    [[nodiscard]] bool canAdd() const;

    /// "Ajouter": the source as typed (the engine trims and names it), then an empty, closed sheet.
    Q_INVOKABLE void addSource();
    Q_INVOKABLE void toggleSource(const QUuid& id);
    Q_INVOKABLE void removeSource(const QUuid& id);
    Q_INVOKABLE void detect() { (void)runDetection(); }
    Q_INVOKABLE void importIndexers();

    /// The tasks behind "Détecter" and "Importer les indexeurs", for tests that await their end.
    [[nodiscard]] QCoro::Task<> runDetection();
    [[nodiscard]] QCoro::Task<> runImport();

Q_SIGNALS:
    void searchChanged();
    void importChanged();
    void sheetChanged();

private:
    void setImportMessage(const QString& message);
    template <typename T> void setSheetField(T& field, const T& value);

    QPointer<ReleaseSearchEngine> m_search;
    QString m_importMessage;
    bool m_isImporting = false;
    bool m_isAddingSource = false;
    QString m_newName;
    QString m_newEndpoint;
    QString m_newKey;
};
