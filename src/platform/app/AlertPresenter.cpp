#include "platform/app/AlertPresenter.h"

#include "platform/app/MainQueue.h"

#include <QList>

#include <mutex>
#include <vector>

namespace {

// Every presenter that was ever current stays alive until the process ends, so a reference from
// current() taken before a swap never dangles. Presenters are set a handful of times per run.
std::mutex presenterMutex;
std::vector<std::shared_ptr<AlertPresenter>> presenters;  // the last one is current

}  // namespace

AlertPresenter &AlertPresenter::current()
{
    std::lock_guard lock(presenterMutex);
    if (presenters.empty())
        presenters.push_back(std::make_shared<RecordingAlertPresenter>());
    return *presenters.back();
}

void AlertPresenter::setCurrent(std::shared_ptr<AlertPresenter> presenter)
{
    // There is always a presenter: clearing it brings back the default.
    if (!presenter)
        presenter = std::make_shared<RecordingAlertPresenter>();
    std::lock_guard lock(presenterMutex);
    presenters.push_back(std::move(presenter));
}

struct RecordingAlertPresenter::State {
    mutable std::mutex mutex;
    QList<Shown> shown;
    AlertResult answer;

    AlertResult record(Shown::Kind kind, const Alert &alert)
    {
        std::lock_guard lock(mutex);
        shown.append(Shown{kind, alert});
        return answer;
    }
};

RecordingAlertPresenter::RecordingAlertPresenter() : d(std::make_shared<State>()) {}

AlertResult RecordingAlertPresenter::runModal(const Alert &alert)
{
    return d->record(Shown::Modal, alert);
}

void RecordingAlertPresenter::beginSheet(const Alert &alert, EndHandler endHandler)
{
    const AlertResult answer = d->record(Shown::Sheet, alert);
    if (!endHandler)
        return;
    // Like a real sheet, the answer comes later, from the main thread's event loop.
    MainQueue::async([endHandler = std::move(endHandler), answer] { endHandler(answer); });
}

void RecordingAlertPresenter::showNotice(const Alert &alert)
{
    d->record(Shown::Notice, alert);
}

void RecordingAlertPresenter::setAnswer(AlertResult answer)
{
    std::lock_guard lock(d->mutex);
    d->answer = answer;
}

QList<RecordingAlertPresenter::Shown> RecordingAlertPresenter::shown() const
{
    std::lock_guard lock(d->mutex);
    return d->shown;
}

void RecordingAlertPresenter::clear()
{
    std::lock_guard lock(d->mutex);
    d->shown.clear();
}
