#pragma once
// The extractor's start dialog: the path of the new database, a button that
// asks for it, and "Так" / "Ні".

#include <QDialog>

class QLabel;

namespace extractor {

class StartDialog : public QDialog {
    Q_OBJECT
public:
    explicit StartDialog(const QString& targetPath, QWidget* parent = nullptr);

    QString targetPath() const { return targetPath_; }

private:
    void chooseTarget();

    QString targetPath_;
    QLabel* pathLabel_ = nullptr;
};

} // namespace extractor
