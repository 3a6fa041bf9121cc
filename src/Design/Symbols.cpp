#include "Design/Symbols.h"

#include <QHash>
#include <iterator>

namespace {

struct SymbolGlyph
{
    QStringView name;
    char16_t codePoint;
};

// The name the screens use, the Material Icons code point, and its Material name for the reader.
constexpr SymbolGlyph Table[] = {
    { u"antenna.radiowaves.left.and.right", 0xE1E2 }, // wifi_tethering
    { u"arrow.clockwise", 0xE5D5 }, // refresh
    { u"arrow.down", 0xE5DB }, // arrow_downward
    { u"arrow.down.circle", 0xF000 }, // download_for_offline
    { u"arrow.down.circle.fill", 0xF000 }, // download_for_offline
    { u"arrow.down.right.and.arrow.up.left", 0xF1CF }, // close_fullscreen
    { u"arrow.triangle.2.circlepath", 0xE627 }, // sync
    { u"arrow.up", 0xE5D8 }, // arrow_upward
    { u"arrow.up.arrow.down", 0xE8D5 }, // swap_vert
    { u"arrow.up.arrow.down.circle.fill", 0xE8D6 }, // swap_vertical_circle
    { u"arrow.up.circle", 0xF182 }, // arrow_circle_up
    { u"arrow.up.circle.fill", 0xF182 }, // arrow_circle_up
    { u"arrow.up.forward.square", 0xE89E }, // open_in_new
    { u"arrow.up.heart", 0xEA70 }, // volunteer_activism
    { u"arrow.up.left.and.arrow.down.right", 0xF1CE }, // open_in_full
    { u"arrow.uturn.backward", 0xE166 }, // undo
    { u"at", 0xE0E6 }, // alternate_email
    { u"atom", 0xEA4B }, // science
    { u"bell", 0xE7F5 }, // notifications_none
    { u"bell.fill", 0xE7F4 }, // notifications
    { u"bolt.heart", 0xE87D }, // favorite
    { u"bookmark", 0xE867 }, // bookmark_border
    { u"bookmark.fill", 0xE866 }, // bookmark
    { u"brain", 0xEA4A }, // psychology
    { u"browser.movie", 0xE02C }, // movie
    { u"browser.series", 0xE333 }, // tv
    { u"building.columns", 0xE84F }, // account_balance
    { u"calendar", 0xE935 }, // calendar_today
    { u"camera.fill", 0xE412 }, // photo_camera
    { u"captions.bubble", 0xE996 }, // closed_caption_off
    { u"captions.bubble.fill", 0xE01C }, // closed_caption
    { u"chart.bar.fill", 0xE26B }, // bar_chart
    { u"chart.bar.xaxis", 0xF092 }, // insights
    { u"checklist", 0xE6B1 }, // checklist
    { u"checkmark", 0xE5CA }, // check
    { u"checkmark.circle", 0xE92D }, // check_circle_outline
    { u"checkmark.circle.badge.questionmark", 0xE8FD }, // help_outline
    { u"checkmark.circle.fill", 0xE86C }, // check_circle
    { u"checkmark.seal", 0xEF76 }, // verified
    { u"checkmark.seal.fill", 0xEF76 }, // verified
    { u"chevron.down", 0xE5CF }, // expand_more
    { u"chevron.left", 0xE5CB }, // chevron_left
    { u"chevron.right", 0xE5CC }, // chevron_right
    { u"circle", 0xE836 }, // radio_button_unchecked
    { u"clock", 0xE8B5 }, // schedule
    { u"clock.arrow.circlepath", 0xE889 }, // history
    { u"clock.badge.checkmark", 0xF1BB }, // pending_actions
    { u"doc.badge.gearshape", 0xE8B9 }, // settings_applications
    { u"doc.on.doc", 0xE14D }, // content_copy
    { u"doc.text.magnifyingglass", 0xE880 }, // find_in_page
    { u"drop", 0xE798 }, // water_drop
    { u"ellipsis", 0xE5D3 }, // more_horiz
    { u"envelope", 0xE0E1 }, // mail_outline
    { u"exclamationmark.shield", 0xF014 }, // gpp_maybe
    { u"exclamationmark.triangle", 0xF083 }, // warning_amber
    { u"exclamationmark.triangle.fill", 0xE002 }, // warning
    { u"eye", 0xE8F4 }, // visibility
    { u"eye.slash", 0xE8F5 }, // visibility_off
    { u"eye.trianglebadge.exclamationmark", 0xE8F5 }, // visibility_off
    { u"face.smiling", 0xE813 }, // sentiment_satisfied
    { u"figure.2.and.child.holdinghands", 0xF1A2 }, // family_restroom
    { u"film", 0xE02C }, // movie
    { u"film.stack", 0xE04A }, // video_library
    { u"flag", 0xE153 }, // flag
    { u"flame", 0xEF55 }, // local_fire_department
    { u"folder", 0xE2C8 }, // folder_open
    { u"folder.badge.gearshape", 0xE617 }, // folder_special
    { u"folder.fill", 0xE2C7 }, // folder
    { u"gauge.with.dots.needle.50percent", 0xE9E4 }, // speed
    { u"gearshape", 0xE8B8 }, // settings
    { u"globe", 0xE894 }, // language
    { u"gobackward", 0xE042 }, // replay
    { u"gobackward.10", 0xE059 }, // replay_10
    { u"goforward.10", 0xE056 }, // forward_10
    { u"hammer.fill", 0xE869 }, // build
    { u"hand.thumbsdown", 0xE9F2 }, // thumb_down_off_alt
    { u"hand.thumbsdown.fill", 0xE8DB }, // thumb_down
    { u"hare", 0xE799 }, // cruelty_free
    { u"heart", 0xE87E }, // favorite_border
    { u"heart.circle", 0xE87D }, // favorite
    { u"heart.fill", 0xE87D }, // favorite
    { u"heart.text.square.fill", 0xE87D }, // favorite
    { u"hourglass", 0xE88B }, // hourglass_empty
    { u"infinity", 0xEB3D }, // all_inclusive
    { u"info.circle", 0xE88F }, // info_outline
    { u"info.circle.fill", 0xE88E }, // info
    { u"internaldrive", 0xE1DB }, // storage
    { u"iphone", 0xE32C }, // smartphone
    { u"key", 0xE0DA }, // vpn_key
    { u"key.horizontal", 0xE0DA }, // vpn_key
    { u"largecircle.fill.circle", 0xE837 }, // radio_button_checked
    { u"line.3.horizontal.decrease.circle", 0xE152 }, // filter_list
    { u"list.and.film", 0xE06D }, // featured_play_list
    { u"lock", 0xE897 }, // lock
    { u"magnifyingglass", 0xE8B6 }, // search
    { u"map", 0xE55B }, // map
    { u"mic", 0xE029 }, // mic
    { u"minus", 0xE15B }, // remove
    { u"minus.circle", 0xE15D }, // remove_circle_outline
    { u"moon", 0xE51C }, // dark_mode
    { u"moon.stars", 0xEF44 }, // bedtime
    { u"music.note", 0xE405 }, // music_note
    { u"paintbrush", 0xE3AE }, // brush
    { u"paintpalette", 0xE40A }, // palette
    { u"paperplane", 0xE163 }, // send
    { u"pause.circle", 0xE036 }, // pause_circle_outline
    { u"pause.fill", 0xE034 }, // pause
    { u"person.2", 0xE7FC }, // people_outline
    { u"person.2.badge.plus", 0xE7F0 }, // group_add
    { u"person.2.fill", 0xE7FB }, // people
    { u"person.2.slash", 0xE747 }, // group_off
    { u"person.2.wave.2", 0xF223 }, // connect_without_contact
    { u"person.crop.circle", 0xE853 }, // account_circle
    { u"person.crop.circle.badge.exclamationmark", 0xF03E }, // no_accounts
    { u"person.crop.circle.badge.questionmark", 0xE94C }, // contact_support
    { u"person.crop.circle.fill.badge.checkmark", 0xE174 }, // how_to_reg
    { u"person.fill", 0xE7FD }, // person
    { u"personalhotspot", 0xE1E2 }, // wifi_tethering
    { u"photo", 0xE3F4 }, // image
    { u"photo.badge.arrow.down", 0xF090 }, // download
    { u"play.circle", 0xE039 }, // play_circle_outline
    { u"play.circle.fill", 0xE038 }, // play_circle_filled
    { u"play.fill", 0xE037 }, // play_arrow
    { u"play.rectangle", 0xF06A }, // smart_display
    { u"plus", 0xE145 }, // add
    { u"power", 0xE8AC }, // power_settings_new
    { u"questionmark", 0xEB8B }, // question_mark
    { u"questionmark.circle", 0xE8FD }, // help_outline
    { u"questionmark.folder", 0xEB83 }, // folder_off
    { u"rectangle.stack", 0xE53B }, // layers
    { u"return", 0xE31B }, // keyboard_return
    { u"safari", 0xE87A }, // explore
    { u"scribble.variable", 0xE155 }, // gesture
    { u"shield", 0xE9E0 }, // shield
    { u"shippingbox", 0xE1A1 }, // inventory_2
    { u"shuffle", 0xE043 }, // shuffle
    { u"sidebar.leading", 0xF114 }, // view_sidebar
    { u"sidebar.left", 0xF114 }, // view_sidebar
    { u"sparkle.magnifyingglass", 0xF02F }, // manage_search
    { u"sparkles", 0xE65F }, // auto_awesome
    { u"sparkles.rectangle.stack", 0xE661 }, // auto_awesome_motion
    { u"sparkles.tv", 0xE639 }, // live_tv
    { u"speaker.slash.fill", 0xE04F }, // volume_off
    { u"speaker.wave.1.fill", 0xE04D }, // volume_down
    { u"speaker.wave.2", 0xE050 }, // volume_up
    { u"speaker.wave.2.fill", 0xE050 }, // volume_up
    { u"speedometer", 0xE9E4 }, // speed
    { u"square.and.pencil", 0xE745 }, // edit_note
    { u"square.grid.2x2", 0xE9B0 }, // grid_view
    { u"square.grid.2x2.fill", 0xE9B0 }, // grid_view
    { u"square.grid.3x2.fill", 0xE8F0 }, // view_module
    { u"square.grid.3x3", 0xE5C3 }, // apps
    { u"square.grid.3x3.fill", 0xE5C3 }, // apps
    { u"square.grid.4x3.fill", 0xE42A }, // view_comfy
    { u"star", 0xE83A }, // star_border
    { u"star.fill", 0xE838 }, // star
    { u"star.leadinghalf.filled", 0xE839 }, // star_half
    { u"stethoscope", 0xF109 }, // medical_services
    { u"stop.fill", 0xE047 }, // stop
    { u"tag", 0xE54E }, // local_offer
    { u"text.below.photo", 0xE3F4 }, // image
    { u"text.quote", 0xE244 }, // format_quote
    { u"textformat", 0xE262 }, // text_fields
    { u"textformat.size", 0xE245 }, // format_size
    { u"theatermasks", 0xEA66 }, // theater_comedy
    { u"trash", 0xE872 }, // delete
    { u"tray.and.arrow.down", 0xE168 }, // move_to_inbox
    { u"tray.full", 0xE156 }, // inbox
    { u"tv", 0xE333 }, // tv
    { u"wand.and.stars", 0xE663 }, // auto_fix_high
    { u"waveform", 0xE1B8 }, // graphic_eq
    { u"wifi", 0xE1D8 }, // signal_wifi_4_bar
    { u"wifi.circle.fill", 0xE63E }, // wifi
    { u"wifi.exclamationmark", 0xF066 }, // signal_wifi_statusbar_connected_no_internet_4
    { u"wrench.and.screwdriver", 0xF10B }, // handyman
    { u"xmark", 0xE5CD }, // close
    { u"xmark.circle", 0xE888 }, // highlight_off
    { u"xmark.circle.fill", 0xE5C9 }, // cancel
    { u"xmark.octagon.fill", 0xE99A }, // dangerous
};

const QHash<QStringView, char16_t>& glyphs()
{
    static const QHash<QStringView, char16_t> byName = [] {
        QHash<QStringView, char16_t> map;
        map.reserve(std::size(Table));
        for (const SymbolGlyph& entry : Table)
            map.insert(entry.name, entry.codePoint);
        return map;
    }();
    return byName;
}

} // namespace

namespace Symbols {

QString fontFamily()
{
    return QStringLiteral("Material Icons");
}

QString glyph(QStringView name)
{
    const auto found = glyphs().constFind(name);
    return found == glyphs().cend() ? QString() : QString(QChar(*found));
}

QList<QString> names()
{
    QList<QString> all;
    all.reserve(std::size(Table));
    for (const SymbolGlyph& entry : Table)
        all.append(entry.name.toString());
    return all;
}

} // namespace Symbols
