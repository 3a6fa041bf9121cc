// What the user types as a sheet opens lands in its first field: the field Tab reaches first that
// takes typing (shown, enabled, editable), whatever lies before it. Then the real sheets: the new
// Torznab source of the settings and "Corriger l'identification" of a title page.
#include "Components/FirstField.h"
#include "Detail/RematchSearch.h"
#include "Detail/TitlePage.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FirstFieldCase
{
    const char* name;
    const char* body; ///< inside a Column
    const char* found; ///< the field's object name; "" for none
};

// Adds nothing to the parameterised base; the name ties the cases below to the one test body.
class FirstFieldRulesTest : public testing::TestWithParam<FirstFieldCase>
{
};

TEST_P(FirstFieldRulesTest, TheFirstFieldThatTakesTypingNow)
{
    QmlScene scene;
    QQuickItem* root = scene.show("Column {\n" + QByteArray(GetParam().body) + "\n}");
    ASSERT_TRUE(root);

    QQuickItem* found = FirstField::of(root);

    // No field gives an empty string here, which matches the empty name of the "NoFieldAtAll"
    // case.
    EXPECT_EQ(found ? found->objectName().toStdString() : std::string(), GetParam().found);
    // The lookup above returns the field, while this call also moves the focus and reports whether
    // there was one to move to. The check that follows holds it to the same field the lookup
    // named.
    EXPECT_EQ(FirstField::focus(root), found != nullptr);
    if (found) {
        EXPECT_TRUE(found->hasActiveFocus());
    }
}

// Each case places a decoy where a simpler search would go wrong. In the third, five fields come
// first: one hidden, one under a hidden parent, one disabled, one under a disabled parent and one
// read-only, so "area" is the answer. The case name becomes the test's suffix, so it must be
// unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Fields, FirstFieldRulesTest,
    testing::Values(FirstFieldCase { "ButtonsBeforeIt", R"(Button { text: "Choisir" }
TextField { objectName: "name" }
TextField { objectName: "address" })",
                        "name" },
        FirstFieldCase { "InsideRowsAndLabels", R"(Text { text: "Nouvelle source" }
Row { Item { width: 4; height: 4 } Row { TextField { objectName: "inner" } } }
TextField { objectName: "after" })",
            "inner" },
        FirstFieldCase { "HiddenDisabledAndReadOnlyAreSkipped", R"(TextField { objectName: "hidden"; visible: false }
Item { visible: false; TextField { objectName: "underHidden" } }
TextField { objectName: "disabled"; enabled: false }
Item { enabled: false; TextField { objectName: "underDisabled" } }
TextField { objectName: "readOnly"; readOnly: true }
TextArea { objectName: "area" })",
            "area" },
        FirstFieldCase { "OutOfTabsWayIsSkipped", R"(TextInput { objectName: "noTab"; activeFocusOnTab: false }
TextInput { objectName: "plain"; activeFocusOnTab: true })",
            "plain" },
        FirstFieldCase { "NoFieldAtAll", R"(Button { text: "Fermer" }
Text { text: "Rien à taper" })",
            "" }),
    [](const testing::TestParamInfo<FirstFieldCase>& info) { return std::string(info.param.name); });

class FirstFieldSheetsTest : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    /// Types `text` as a user would once a field holds the keyboard's focus; the field, if any.
    static QQuickItem* typeOnceAFieldIsFocused(QmlScene& scene, const QString& text)
    {
        // The focus may arrive some time after the sheet is asked to open, hence the polling. The
        // class is matched by name, and a multi-line text area would not count. Null comes back
        // when the wait runs out.
        QQuickItem* field = nullptr;
        if (!TestWait::until([&] {
                field = scene.window().activeFocusItem();
                return field && field->inherits("QQuickTextInput");
            }))
            return nullptr;
        // Keys are sent to the window and not to the field, so they go wherever the focus really
        // is. The conversion gives zero for a character outside Latin-1, so `text` has to stay
        // within it.
        for (const QChar letter : text)
            QTest::keyClick(&scene.window(), letter.toLatin1());
        return field;
    }
};

TEST_F(FirstFieldSheetsTest, TheNewTorznabSourceSheet)
{
    QmlScene scene(nullptr, QSize(700, 500));
    // The settings model is a property of the root item, so the test can fetch the very object the
    // sheet is bound to.
    QQuickItem* root = scene.show(R"(
Item {
    id: host
    anchors.fill: parent
    readonly property IndexerSettings page: IndexerSettings {}
    TorznabSheet { model: host.page }
})");
    ASSERT_TRUE(root);
    // Activation is only a request to the window system, so the test waits for it before relying
    // on keyboard focus.
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    auto* page = root->property("page").value<QObject*>();
    ASSERT_TRUE(page);

    // Nothing in this test clicks or focuses a field: after this flag is set, the focus can come
    // only from the sheet itself.
    page->setProperty("isAddingSource", true);

    QQuickItem* field = typeOnceAFieldIsFocused(scene, u"Mon index"_s);
    ASSERT_TRUE(field) << "the keyboard is nowhere";
    EXPECT_EQ(field->property("placeholderText").toString(), u"Nom"_s);
    // The whole text reaching the model shows that no first letter was lost and that the field is
    // bound to the new source's name.
    EXPECT_EQ(page->property("newName").toString(), u"Mon index"_s);
}

TEST_F(FirstFieldSheetsTest, TheTitlesIdentificationSheet)
{
    const Media film = addMedia(u"Heat"_s, MediaKind::movie, 949);
    openWithServers();
    QmlScene scene(&images, QSize(1000, 800));
    // Installed on the engine before the view is created, so that the page finds the services from
    // its start.
    LibraryActions::install(scene.engine(), services());
    QQuickItem* view = scene.show("MediaDetailView { width: 1000; height: 800; mediaID: \"" + film.id.toUtf8() + "\" }");
    ASSERT_TRUE(view);
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    auto* page = view->findChild<TitlePage*>();
    ASSERT_TRUE(page);

    page->openRematch();

    ASSERT_TRUE(page->rematch());
    QQuickItem* field = typeOnceAFieldIsFocused(scene, u" 1995"_s);
    ASSERT_TRUE(field) << "the keyboard is nowhere";
    EXPECT_EQ(field->objectName(), u"rematchQuery"_s);
    // Only the ending is compared, so what the field already held may stay in front. With such
    // text, a caret left at its start would fail this.
    EXPECT_TRUE(page->rematch()->query().endsWith(u" 1995"_s)) << page->rematch()->query().toStdString();
}

} // namespace
