pragma Singleton
import QtQuick

// The app's look in one place: brand colours, text colours, type sizes and corner radii.
QtObject {
    // Brand.
    readonly property color brand: "#ff215d"
    readonly property color brandLight: "#ff4778"
    readonly property color brandPale: "#ffc2d3"
    readonly property color brandPressed: "#d81b4f"
    // The brand a shade deeper, for small text on white and small white text on it (4.5:1).
    readonly property color brandDeep: "#d4164b"
    readonly property color textOnBrand: "white"
    readonly property color brandTint: "#fff0f4"

    // Sign-in providers' own colours.
    // LINE's green a shade deeper, so its white label reads (3:1 at button size).
    readonly property color lineGreen: "#009a3e"
    readonly property color facebookBlue: "#1877f2"
    readonly property color appleBlack: "black"

    // Text on white.
    readonly property color textStrong: "#222222"
    readonly property color textBody: "#333333"
    readonly property color textSoft: "#444444"
    readonly property color textMuted: "#555555"

    // The play screen: a dark stage so the video stands out.
    readonly property color playBackgroundTop: "#1d1030"
    readonly property color playBackgroundBottom: "#3a0f2a"
    readonly property color playPanel: "#33ffffff"
    readonly property color playChip: "#26ffffff"
    readonly property color playTextSoft: "#d8c8e0"
    readonly property color playDisabled: "#6b5f73"

    // Surfaces.
    readonly property color surface: "white"
    readonly property color scrim: "#80000000"
    readonly property color divider: "#eeeeee"
    readonly property color field: "#f6f6f6"

    // Type sizes (canvas pixels), smallest first; every text takes one of these.
    readonly property int tinySize: 24
    readonly property int smallSize: 28
    readonly property int noteSize: 32
    readonly property int labelSize: 38
    readonly property int detailSize: 40
    readonly property int fieldSize: 42
    readonly property int bodySize: 46
    readonly property int emphasisSize: 48
    readonly property int strongSize: 52
    readonly property int buttonTextSize: 56
    readonly property int captionSize: 60
    readonly property int titleSize: 68
    readonly property int headlineSize: 76
    readonly property int playButtonTextSize: 84
    // Big glyphs: the back chevron, the big countdown figure, the splash's word mark.
    readonly property int glyphSize: 110
    readonly property int displaySize: 150
    readonly property int placeholderSize: 64

    // Corners and the round close button.
    readonly property int cardRadius: 48
    readonly property int fieldRadius: 28
    readonly property int closeButtonSize: 132
    readonly property int closeGlyphSize: 54
    // How far a dialog's caption keeps from the card's sides, clear of the corner's close button.
    readonly property int captionInset: 112

    // Crane controls over the live video: a dark ring keeps every state readable on any picture.
    readonly property color craneFace: "#ff215d"
    readonly property color craneFacePressed: "#ffb000"
    readonly property color craneFaceIdle: "#8a8a8a"
    readonly property color craneRing: "#cc1a1a1a"
    readonly property color craneGlyph: "white"
    readonly property color craneGlyphIdle: "#dddddd"
    readonly property color craneLeverBase: "#99000000"
    readonly property color craneLeverMark: "#66ffffff"
    readonly property int craneButtonSize: 250
    readonly property int craneLeverSize: 460
    readonly property int craneKnobSize: 190
    readonly property int craneRingWidth: 14
    readonly property int craneMargin: 70
    readonly property int craneCountdownSize: 56
    // Ticket pictures by kind, the play-payment choice and the assist gauge.
    readonly property color ticketNew: "#ff8a00"
    readonly property color ticketLogin: "#2fa8e0"
    readonly property color ticketEvent: "#ff215d"
    readonly property color ticketSubscription: "#8a4fd8"
    readonly property color ticketHoten: "#19a974"
    readonly property color ticketEmblem: "white"
    readonly property color ticketShade: "#33000000"
    readonly property color pointButton: "#ffb400"
    readonly property color checkBoxOff: "#bbbbbb"
    readonly property color gaugeTrack: "#dddddd"
    readonly property color gaugeFill: "#ffb400"
    readonly property color assistWait: "#9e9e9e"
    readonly property color assistNow: "#19a974"
    readonly property color popUpBack: "#e6ffffff"
    readonly property int countdownSize: 120
    // Catalogue: screen, tabs, tiles, notices and the prize dialog.
    readonly property color catalogueTop: "#fff4f7"
    readonly property color catalogueBottom: "#ffe9ef"
    readonly property color tabIdle: "#ffffff"
    readonly property color tabIdleText: "#d4164b"
    readonly property color headerTabIdle: "#38000000"
    readonly property color headerTabEdge: "#80ffffff"
    readonly property color tileSurface: "white"
    readonly property color tileShadow: "#1f7a1030"
    readonly property color tilePictureBack: "#fff7f0"
    readonly property color tileChip: "#3a3a3a"
    readonly property color tileChipText: "white"
    readonly property color ticketGold: "#ffb400"
    readonly property color ticketGoldText: "#5a3d00"
    readonly property color ribbonText: "white"
    readonly property color ribbonShade: "#99000000"
    readonly property color noticeBack: "#fff3c4"
    readonly property color noticeEdge: "#ffb400"
    readonly property color noticeText: "#6b4a00"
    readonly property color chipIdle: "#ffffff"
    readonly property color chipIdleEdge: "#ffc2d3"
    readonly property int tileRadius: 36
    readonly property int tabRadius: 60
    readonly property int chipRadius: 44
    // Catalogue search, banners, pull to refresh and scroll to top.
    readonly property color searchFieldBack: "white"
    readonly property color searchFieldEdge: "#ffc2d3"
    readonly property color searchPlaceholder: "#8a6b74"
    readonly property color tagBack: "white"
    readonly property color tagEdge: "#ffc2d3"
    readonly property color tagText: "#d81b4f"
    readonly property color tagPressed: "#fff0f4"
    readonly property color detailTagBack: "#d4164b"
    readonly property color panelBack: "#fffafb"
    readonly property color panelCaption: "#6b1a33"
    readonly property color tipsBack: "#fff3c4"
    readonly property color tipsNg: "#b00020"
    readonly property color tipsOk: "#11703f"
    readonly property color carouselDot: "#ffc2d3"
    readonly property color carouselDotActive: "#ff215d"
    readonly property color bannerBack: "#ffe0e8"
    readonly property color spinnerDot: "#ff215d"
    readonly property color spinnerDotOff: "#ffd6e1"
    readonly property int searchBarHeight: 132
    readonly property int tagHeight: 112
    readonly property int tagTouchHeight: 132
    readonly property int tagTextSize: 40
    readonly property int tagMinimumWidth: 160
    readonly property int tagMaximumWidth: 640
    readonly property int searchTextSize: 46
    readonly property int bannerRadius: 40
    readonly property int scrollTopSize: 150
    readonly property int carouselPageMs: 350
    // Navigation chrome: the footer bar and the side menu.
    readonly property color footerBack: "white"
    readonly property color footerEdge: "#ffd6e1"
    readonly property color footerShadow: "#267a1030"
    readonly property color footerCaption: "#7a5560"
    readonly property color footerCount: "#d6134b"
    readonly property color footerWell: "#fff4f7"
    readonly property color chargeButton: "#ffb400"
    readonly property color chargeButtonPressed: "#e09e00"
    readonly property color chargeButtonText: "#4a3200"
    readonly property color sideMenuBack: "white"
    readonly property color sideMenuHeaderTop: "#ff215d"
    readonly property color sideMenuHeaderBottom: "#ff4778"
    readonly property color sideMenuRowPressed: "#fff0f4"
    readonly property color sideMenuDivider: "#f3e3e8"
    readonly property color sideMenuChevron: "#d81b4f"
    readonly property color sideMenuIconBack: "#fff0f4"
    readonly property color switchOn: "#19a974"
    readonly property color switchOff: "#c9c0c4"
    readonly property color switchKnob: "white"
    readonly property color sideMenuScrim: "#99000000"
    readonly property int footerHeightPortrait: 200
    readonly property int footerHeightLandscape: 140
    readonly property int touchTarget: 132
    // The keyboard focus ring: dark blue, readable on white, the brand and the play screen.
    readonly property color focusRing: "#1d5fd6"
    readonly property int focusRingWidth: 8
    readonly property int focusRingGap: 10
}
