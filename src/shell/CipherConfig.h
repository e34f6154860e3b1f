#pragma once

#include "Ciphers.h"

class IniFile;

// The ciphers' key material is a site setting, kept in section [CIPHER] of Login.INI:
//   SaltKey      key text of the salted cipher (default: the key the stored values were made with)
//   OldKey       the old scramble's key, 8 characters
//   OldKeyOrder  positions in OldKey taken in turn, e.g. "3,0,7,1,5,2,6,4"
//   OldOrder5, OldOrder4, OldOrder3   the old scramble's group orders (permutations of 0..n-1)
// A site without values of the old form leaves the Old* keys out; then old values cannot be read.
//
// Raises std::runtime_error naming the key when a value is malformed or the Old* keys are given
// only in part, so that a typing error shows at start-up instead of as a refused password.
CipherSettings ReadCipherSettings(const IniFile &loginIni);
