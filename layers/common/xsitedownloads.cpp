/*
 * Runs retrievers under a wait cursor and walks a list of sites through a caller's getter, with
 * progress and a way to stop. Download sets the flags, Stop can arrive from the events handled
 * meanwhile, and Run reads the flags to decide whether to start a fetch and whether its result
 * counts as complete.
 */
#include "layers/common/xsitedownloads.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "tree/xtreestate.h"

bool XSiteDownloads::Run(dataRetriever* retriever)
{
    bool cursor = XUtility::SetWaitCursor();
    // A fetch can start while another is running, so the earlier one is put back afterwards and
    // Stop reaches it again.
    dataRetriever* outer = m_running;
    m_running = retriever;
    // A stop asked for before this fetch began (between two sites of a
    // download) must not be lost.
    if (m_downloading && m_stopRequested)
        retriever->stop();
    else
        retriever->run();
    m_running = outer;
    XUtility::RestoreCursor(&cursor);
    // A failed fetch still gives true unless a stop was asked for during a download; a finished
    // one gives true even then.
    return retriever->status == dataRetriever::Done
           || (retriever->status != dataRetriever::Stopped && !(m_downloading && m_stopRequested));
}

bool XSiteDownloads::NoteMissed(const dataRetriever* retriever, const QString& siteId)
{
    if (retriever->status != dataRetriever::Failed || !XServiceOutage::LastCallUnreachable())
        return false;
    XServiceOutage::Missed(siteId);
    return true;
}

void XSiteDownloads::Stop()
{
    // Outside a bulk download nothing happens, so a single fetch is not stopped here.
    if (!m_downloading)
        return;
    m_stopRequested = true;
    if (m_running)
        m_running->stop();
}

void XSiteDownloads::Download(const QString& text, int expected, const QStringList& keys,
                              const std::function<QString(const QString&)>& siteOf,
                              const std::function<void(const QString&)>& getter)
{
    // The busy flag holds back the menus, this the rest.
    if (m_downloading)
        return;
    const RetrieverContext context = RetrieverContext::Current();
    RetrieverProgress* progress = context.progress;
    if (progress) {
        progress->SetRange(0, expected);
        progress->SetText(text);
        progress->Show();
        if (expected <= 1)
            progress->ShowMainBar(false);
        progress->ProcessEvents();
    }
    context.SetBusy(true);
    m_downloading = true;
    m_stopRequested = false;
    const XServiceAction action(progress);

    int i = 0;
    for (const QString& key : keys) {
        if (m_stopRequested)
            break;
        const QString site = siteOf(key);
        if (site.isEmpty())
            continue;
        getter(site);
        // Counts only keys that gave a site, so keys passed by do not move the bar.
        ++i;
        if (progress)
            progress->SetValue(i);
    }

    m_downloading = false;
    m_stopRequested = false;
    if (progress) {
        progress->Hide();
        // Put back what was hidden above: with selected sites that are not
        // shown, i can exceed expected.
        if (expected <= 1 || i <= 1)
            progress->ShowMainBar(true);
    }
    context.SetBusy(false);
    action.TellUser(XTreeState::Current().AppTitle());
}
