#pragma once
// The grades of a judgement. A grade's code is also the first of its two judge.png cells; code / 2 is
// the index of its count wherever counts are kept (the result, the replay, the high-score board).
enum JudgeGrade : int {
    Perfect = 0,
    Great = 2,
    Good = 4,
    Bad = 6,
    Miss = 8,
    NoJudge = 9,
};

enum GradeIndex : int {
    PerfectIndex = 0,
    GreatIndex = 1,
    GoodIndex = 2,
    BadIndex = 3,
    MissIndex = 4,
};
inline constexpr int GradeCount = 5;

constexpr int IndexOfGrade(int grade) {
    return grade / 2;
}

// Whether a code is one of the five grades a judgement gives (odd codes are never made).
constexpr bool IsGrade(int grade) {
    return grade >= Perfect && grade <= Miss && grade % 2 == 0;
}

inline constexpr const char* GradeNames[GradeCount] = {"Perfect", "Great", "Good", "Bad", "Miss"};

// The inclusive upper bound (px from the edge) of each grade's window; a press farther than Miss's
// judges nothing.
inline constexpr double GradeWindowsPx[GradeCount] = {20.0, 30.0, 50.0, 70.0, 90.0};
