#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
struct TableDecl;

// One step of a module's schema: the declared tables it creates, then
// statements written with the dialect's type placeholders ({KEY}, {BLOB},
// {AMOUNT}, {DATE}...), and code for what SQL alone cannot say portably
// (demo rows that depend on the backend).
struct MigrationStep
{
    MigrationStep() = default;
    MigrationStep(int version_, QStringList statements_, std::function<void(Database&)> code_ = {})
        : version(version_), statements(std::move(statements_)), code(std::move(code_))
    {
    }

    int version = 0;
    QStringList statements;
    std::function<void(Database&)> code;
    QList<const TableDecl*> tables; // in order: a table after those it references
    // Columns of a declared table an earlier step created, added by this
    // step (ALTER TABLE ... ADD COLUMN, before the statements). A table
    // created by an earlier step of the same run leaves them out until then.
    struct AddedColumn
    {
        const TableDecl* table = nullptr;
        QString column;
    };
    QList<AddedColumn> addedColumns;
};

// The versioned schema of every module. Each module registers its ordered
// steps; run() brings every module to its last version in one write
// transaction, recording the version reached in schema_version (one row per
// module). A database newer than the steps known is refused. Servers
// starting together on one database migrate one after the other; the later
// ones find everything in place and change nothing.
class Migrations
{
public:
    // Raises EDatabaseError when versions are not strictly ascending or the
    // module was registered before.
    void add(const QString& module, const QList<MigrationStep>& steps);
    void run(Database& database) const;
    // Every declared table the steps create.
    QList<const TableDecl*> tables() const;

    // 0 when the module has no schema yet.
    static int currentVersion(Database& database, const QString& module);

    struct ModuleSteps
    {
        QString module;
        QList<MigrationStep> steps;
    };

private:
    static int storedVersion(Database& database, const QString& module);

    QList<ModuleSteps> m_modules;
};
