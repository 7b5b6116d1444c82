/*
 * Gives each sound clip a symbol and offers two lists, one of music and one of effects, for code
 * that must go through a whole group. The lists are written out by hand and nothing ties them to
 * the constants, so a new clip needs both a constant and an entry in the matching list.
 */
#pragma once
// Sound clip names, loaded from "<app>/Sound/BGM" and "<app>/Sound/SE".
#include <QString>
#include <QStringList>

struct DfSound {
    static inline const QString DF_BGM_MAIN = QStringLiteral("main_bgm");
    static inline const QString DF_BGM_UFO7 = QStringLiteral("music_ufo7");
    static inline const QString DF_BGM_CLENA = QStringLiteral("music_clena");
    static inline const QString DF_BGM_WIDE = QStringLiteral("music_wide");
    static inline const QString DF_BGM_TRIPLE = QStringLiteral("music_triple");
    static inline const QString DF_BGM_GEMINI = QStringLiteral("music_gemini");
    static inline const QString DF_BGM_FANTA = QStringLiteral("music_fanta");
    static inline const QString DF_BGM_SWEET = QStringLiteral("music_sweet");

    // The effects do not follow one scheme per music clip: GEMINI has music but no arm clip, and
    // SWEET has a single arm clip where others have a DOWN and MOVE pair. An arm clip name
    // therefore cannot be built from a music name.
    static inline const QString DF_SE_COIN = QStringLiteral("coin_all");
    static inline const QString DF_SE_FANFARE = QStringLiteral("fanfare_all");
    static inline const QString DF_SE_ARM_CATCH = QStringLiteral("arm_catch");
    static inline const QString DF_SE_ARM_DOWN_SEVEN = QStringLiteral("seven_arm_down_up");
    static inline const QString DF_SE_ARM_MOVE_SEVEN = QStringLiteral("seven_idou");
    static inline const QString DF_SE_ARM_DOWN_CLENA = QStringLiteral("clena_down_arm_up");
    static inline const QString DF_SE_ARM_MOVE_CLENA = QStringLiteral("clena_idou");
    static inline const QString DF_SE_ARM_DOWN_WIDE = QStringLiteral("wide_down_up");
    static inline const QString DF_SE_ARM_MOVE_WIDE = QStringLiteral("wide_idou");
    static inline const QString DF_SE_ARM_DOWN_TRIPLE = QStringLiteral("triple_down_arm_up");
    static inline const QString DF_SE_ARM_MOVE_TRIPLE = QStringLiteral("triple_idou");
    static inline const QString DF_SE_ARM_SWEET_ARM = QStringLiteral("sweet_arm");
    static inline const QString DF_SE_ARM_DOWN_FANTA = QStringLiteral("fanta_down");
    static inline const QString DF_SE_ARM_MOVE_FANTA = QStringLiteral("fanta_idou");

    // Builds a new list on each call; the strings are implicitly shared, so only the list itself
    // costs anything. Keep the result when looping often.
    static QStringList AllBgm()
    {
        return {DF_BGM_MAIN, DF_BGM_UFO7, DF_BGM_CLENA, DF_BGM_WIDE, DF_BGM_TRIPLE, DF_BGM_GEMINI, DF_BGM_FANTA, DF_BGM_SWEET};
    }
    // Kept apart from AllBgm because the two groups load from different folders; a name in the
    // wrong list would be looked for in the wrong place.
    static QStringList AllSe()
    {
        return {DF_SE_COIN, DF_SE_FANFARE, DF_SE_ARM_CATCH, DF_SE_ARM_DOWN_SEVEN, DF_SE_ARM_MOVE_SEVEN,
                DF_SE_ARM_DOWN_CLENA, DF_SE_ARM_MOVE_CLENA, DF_SE_ARM_DOWN_WIDE, DF_SE_ARM_MOVE_WIDE,
                DF_SE_ARM_DOWN_TRIPLE, DF_SE_ARM_MOVE_TRIPLE, DF_SE_ARM_SWEET_ARM, DF_SE_ARM_DOWN_FANTA,
                DF_SE_ARM_MOVE_FANTA};
    }
};
