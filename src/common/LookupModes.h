#pragma once

// How a lookup edit matches the typed text against a column.
enum TPPFXValue {
    pvXHPP, // the value begins with the typed text
    pvQHPP, // the value contains the typed text anywhere
    pvWQPP, // the value contains every typed character in order, anything between them
};

// Which column of the lookup the typed text is matched against.
enum TSRMValue {
    svBM,  // code
    svMC,  // name
    svPYM, // pinyin initials
    svWBM, // wubi initials
    svALL, // code, pinyin and wubi at once
};
