#pragma once
// The report data module: the read-only queries every document of an
// object is built from, the calculated fields they add to the database's
// report procedures, the owners line and the amount in words.
//
// The queries are reachable by their component names (IBQuery_OBJ,
// IBQuery_OBJECTS_ONE, IBQuery_Elems_1, ...): the spreadsheet acts and the
// printed templates look them up that way. They are opened for one report
// and closed after it (ReportRoutines does both).

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace fb { class Transaction; }

namespace reports {

// Names of the queries, as templates refer to them.
namespace query {
inline const QString OBJ = QStringLiteral("IBQuery_OBJ");
inline const QString OBJECTS = QStringLiteral("IBQuery_OBJECTS");
inline const QString OBJECTS_ONE = QStringLiteral("IBQuery_OBJECTS_ONE");
inline const QString OBJECTS_2 = QStringLiteral("IBQuery_OBJECTS_2");
inline const QString OBJECTS_3 = QStringLiteral("IBQuery_OBJECTS_3");
inline const QString Analogs = QStringLiteral("IBQuery_Objects_Analogs");
inline const QString Materials = QStringLiteral("IBQuery_Materials");
inline const QString DescHouse = QStringLiteral("IBQuery_DESC_House");
inline const QString TitulOwners = QStringLiteral("IBQuery_Titul_Owners");
inline const QString Owners = QStringLiteral("IBQueryOwners");
inline const QString SumObjects = QStringLiteral("IBQuery_sum_objects");
inline const QString FullSumma = QStringLiteral("IBQuery_FullSumma");
QString elems(int group); // "IBQuery_Elems_" + group
} // namespace query

class Tdr_form : public QObject {
    Q_OBJECT
public:
    // The transaction every query runs in (the program's shared one).
    using TransactionSource = std::function<fb::Transaction*()>;
    explicit Tdr_form(TransactionSource transaction, QObject* parent = nullptr);
    ~Tdr_form() override;

    // The query with that component name, or nullptr.
    dataset::Dataset* FindReportQuery(const QString& name) const;
    dataset::Dataset& queryNamed(const QString& name) const; // throws DatasetError when absent
    const std::vector<dataset::Dataset*>& queries() const { return queries_; }

    // Sets the parameters and opens the query in the shared transaction.
    void openQuery(const QString& name, const QVariantMap& params);
    void closeAll();

    // The owners of one object on one line; also kept in OwnersText.
    QString GetOwnersStr(double idObj);

    // Settings the calculated fields read.
    int USE_TYPE_NAME = 1;        // 1 full names, 2 short names
    bool AllSettlements = false;  // the all-settlements box of the summary by settlements
    // State kept between calls, set by the report routine before opening.
    QString OwnersText;
    double ReportMountKoeff = 1.0;

private:
    dataset::Dataset& addQuery(const QString& name, const QString& sql);
    void addObjectFields(dataset::Dataset& q);
    void addLettersFields(dataset::Dataset& q);
    void addOneLetterFields(dataset::Dataset& q);
    void addKindListFields(dataset::Dataset& q, bool structures);
    void addElementFields(dataset::Dataset& q, int group);
    void addAnalogFields(dataset::Dataset& q);
    void addOwnerFields(dataset::Dataset& q);
    void addSumObjectFields(dataset::Dataset& q);
    void addFullSummaFields(dataset::Dataset& q);
    bool fullNames() const { return USE_TYPE_NAME != 2; }

    TransactionSource transaction_;
    std::vector<std::unique_ptr<dataset::Dataset>> store_;
    std::vector<dataset::Dataset*> queries_;
};

} // namespace reports
