/*
 * Holds one creator's connection, its change scope and the product table's step-by-step load, and
 * passes their state to the windows through signals. open() opens the connection and begins the
 * first change level. Each save or undo commits or rolls back the current level, then
 * priceChangesEnded() begins the next one; close() commits every level still open. Load steps run
 * from a zero-interval timer through readOn(), which reports progress, the end or a failure.
 * Before any scope write, the timer is stopped and the load's read is ended or finished.
 */
#include "creator/CreatorSession.h"

#include "creator/ItemStore.h"
#include "data/BusyPointer.h"
#include "data/Database.h"

#include <QLocale>
#include <QTimer>

namespace kor {

Q_LOGGING_CATEGORY(korCreator, "kor.creator")

CreatorSession::CreatorSession(QObject *parent)
    : QObject(parent), model_(new KorTableModel(this)), products_(*model_, conn_), steps_(new QTimer(this))
{
    model_->setLocale(QLocale());
    // A step whenever the event loop has nothing else to do.
    steps_->setInterval(0);
    connect(steps_, &QTimer::timeout, this, &CreatorSession::loadNextStep);
}

CreatorSession::~CreatorSession()
{
    // Rolls back every level still open: a creator that goes away without closing (a failed open)
    // keeps nothing it did. The load's read ends first, or the rollback could not write.
    steps_->stop();
    products_.endLoad();
    scope_.reset();
    // The scope was built on conn_, so it is destroyed before the connection closes.
    conn_.close();
}

bool CreatorSession::open(bool keepQuantities, std::function<void()> logLost)
{
    // A connection that fails to open returns false before any scope exists, so nothing is left to
    // release.
    if (!OpenConnection(conn_, nullptr))
        return false;
    try {
        scope_ = std::make_unique<ChangeScope>(conn_);
        scope_->setLogLostHandler(std::move(logLost));
        scope_->begin();
        // Runs after begin(), so clearing the quantities is written inside the first change level.
        if (!keepQuantities)
            ItemStore(conn_).clearQuantities();
    } catch (const db::DbError &) {
        scope_.reset();
        conn_.close();
        throw;
    }
    return true;
}

void CreatorSession::close()
{
    // The load's read ends before the scope writes; the rows read stay until the window goes.
    steps_->stop();
    products_.endLoad();
    if (scope_) {
        // A commit that throws leaves this loop before scope_.reset() and conn_.close(), so the
        // session stays open with its levels.
        while (scope_->depth() > 0)
            scope_->commit();
        scope_.reset();
    }
    conn_.close();
}

void CreatorSession::loadProducts(const QString &orderBy)
{
    // Stops the previous load's steps before startLoad() replaces that load.
    steps_->stop();
    products_.startLoad(orderBy);
    emit loadProgress(products_.rowsRead(), products_.rowsExpected());
    // When startLoad() already read every row, the timer never starts and loadEnded is emitted at
    // once.
    if (products_.loading())
        steps_->start();
    else
        emit loadEnded();
}

void CreatorSession::loadNextStep() { readOn([this] { products_.loadStep(); }); }

void CreatorSession::finishLoading()
{
    // Nothing is left to read once the load has ended.
    if (!loading())
        return;
    BusyPointer busy;
    readOn([this] { products_.finishLoad(); });
}

void CreatorSession::loadThrough(qint64 itemId)
{
    // Returns early when the item's row is already in the model.
    if (!loading() || products_.rowOfItem(itemId) >= 0)
        return;
    BusyPointer busy;
    readOn([this, itemId] { products_.loadThrough(itemId); });
}

void CreatorSession::readOn(const std::function<void()> &read)
{
    try {
        read();
    } catch (const db::DbError &e) {
        qCWarning(korCreator) << "product table not read to its end:" << e.message();
        steps_->stop();
        // loadFailed is emitted before loadEnded, and no progress is reported for the failed step.
        emit loadFailed(openErrorText(e));
        emit loadEnded();
        return;
    }
    emit loadProgress(products_.rowsRead(), products_.rowsExpected());
    // The timer is stopped here as well, because finishLoading() and loadThrough() can end a load
    // while the timer is still running.
    if (!products_.loading()) {
        steps_->stop();
        emit loadEnded();
    }
}

void CreatorSession::setBasis(int basis)
{
    const int before = order_.basis();
    // A basis that is not valid becomes ListBasis. Setting the same basis twice emits basisChanged
    // only once.
    order_.setBasis(isValidBasis(basis) ? basis : int(ListBasis));
    if (order_.basis() != before)
        emit basisChanged(order_.basis());
}

void CreatorSession::setView(ProductView view)
{
    if (view == view_)
        return;
    view_ = view;
    emit viewChanged(view);
}

void CreatorSession::setCommandState(const creator::CommandState &state)
{
    // This is compared before commands_ is overwritten. The specific pending signal is emitted
    // before the general one.
    const bool pendingChanged = state.priceChangesPending != commands_.priceChangesPending;
    const bool changed = pendingChanged || state.percentColumnCurrent != commands_.percentColumnCurrent ||
                         state.percentCopied != commands_.percentCopied ||
                         state.idNumbersShown != commands_.idNumbersShown;
    commands_ = state;
    if (pendingChanged)
        emit priceChangesPendingChanged(state.priceChangesPending);
    if (changed)
        emit commandStateChanged();
}

void CreatorSession::setCommandFlag(bool creator::CommandState::*flag, bool value)
{
    // Changes one member of a copy through the member pointer, so setCommandState() can compare
    // the copy with the old state.
    creator::CommandState s = commands_;
    s.*flag = value;
    setCommandState(s);
}

void CreatorSession::priceChangesMade() { setCommandFlag(&creator::CommandState::priceChangesPending, true); }

void CreatorSession::setPercentColumnCurrent(bool current)
{
    setCommandFlag(&creator::CommandState::percentColumnCurrent, current);
}

void CreatorSession::setPercentCopied() { setCommandFlag(&creator::CommandState::percentCopied, true); }

void CreatorSession::setIdNumbersShown(bool shown) { setCommandFlag(&creator::CommandState::idNumbersShown, shown); }

void CreatorSession::priceChangesEnded()
{
    try {
        scope_->begin();
    } catch (const db::DbError &e) {
        // The changes that follow land in the outer level and are kept by the next save or close.
        qCWarning(korCreator) << "new change level not opened:" << e.message();
    }
    // The flag is cleared even when the new level failed to open.
    setCommandFlag(&creator::CommandState::priceChangesPending, false);
}

void CreatorSession::savePriceChanges()
{
    // Without a scope (never opened, or closed) there is nothing to save or undo.
    if (!scope_)
        return;
    // Reads the remaining rows first, so the load's read has ended before commit() writes.
    finishLoading();
    scope_->commit();
    priceChangesEnded();
}

void CreatorSession::undoPriceChanges()
{
    if (!scope_)
        return;
    finishLoading();
    scope_->rollback();
    priceChangesEnded();
}

}  // namespace kor

#include "moc_CreatorSession.cpp"
