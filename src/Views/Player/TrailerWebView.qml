import QtQuick
import QtWebEngine
import Vimbo

// The YouTube player in a web view of its own. The page posts error codes the WebKit way; a script
// run before it turns those posts into title changes that this view reads.
WebEngineView {
    id: web

    property TrailerPlayer trailer

    backgroundColor: "black"
    settings.playbackRequiresUserGesture: false
    profile.httpUserAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15"
    userScripts.collection: [{
        name: "vimbo",
        injectionPoint: WebEngineScript.DocumentCreation,
        worldId: WebEngineScript.MainWorld,
        sourceCode: "window.webkit = { messageHandlers: { vimbo: { postMessage: function(code) { document.title = 'vimbo:' + JSON.stringify(code) } } } };"
    }]

    onTrailerChanged: if (trailer) loadHtml(trailer.page, trailer.baseUrl)
    onTitleChanged: {
        if (!title.startsWith("vimbo:"))
            return
        let body = null
        try {
            body = JSON.parse(title.substring(6))
        } catch (e) {
            body = title
        }
        trailer.reportFailure(body)
    }
    // The page and its video stop with the view.
    Component.onDestruction: url = "about:blank"
}
