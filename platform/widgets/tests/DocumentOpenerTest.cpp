/*
 * Checks that openDocument hands an existing file to the desktop as a file URL, and answers false
 * for a missing path and for a directory. UrlCatcher is registered as the handler for the "file"
 * scheme, so URLs are recorded instead of launching a program, and exactly one URL should arrive.
 */
#include "platform/widgets/DocumentOpener.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's registered program.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

} // namespace

TEST(DocumentOpener, OpensAnExistingFileAndRefusesAMissingOne)
{
    UrlCatcher catcher;
    // QDesktopServices calls the slot by its name, "open". The handler is unset before catcher
    // goes out of scope.
    QDesktopServices::setUrlHandler("file", &catcher, "open");

    QTemporaryDir dir;
    // A name with spaces and Cyrillic letters checks that the path survives the round trip through
    // a URL.
    const QString path = dir.filePath(QString::fromUtf8("Інструкція користувача.mht"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(widgets::openDocument(path));
    EXPECT_FALSE(widgets::openDocument(dir.filePath("missing.mht")));
    EXPECT_FALSE(widgets::openDocument(dir.path()));
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), path);
}

#include "DocumentOpenerTest.moc"
