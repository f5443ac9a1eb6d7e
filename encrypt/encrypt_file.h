#pragma once
// Encrypts one file into the encrypted file format.

// <windows.h> maps the name EncryptFile onto the system's own file-system
// encryption call; this program's function must keep its name. Include this
// header after <windows.h> where a file needs both.
#ifdef EncryptFile
#undef EncryptFile
#endif

// How a run of EncryptFile ended; every value but succeeded is a failure,
// listed in the order the steps are checked.
enum class EncryptFileResult {
    succeeded,
    inputNotOpened,
    outputNotOpened,
    keyRefused,
    sizeUnusable,  // the size query failed, or the input has 2 GiB or more
    inputBufferNotObtained,
    shortRead,
    outputBufferNotObtained,
    encryptionRefused,
    headerWriteShort,
    ciphertextWriteShort,
    outputNotCompleted,  // the buffered end of the output could not be written
    outputNotReplaced,   // the complete new output could not be moved over the old one
};

// Writes the encrypted form of inputPath (header, then the padded plaintext
// enciphered with the built-in key) to outputPath. The new bytes go to a
// partial file beside outputPath ("<outputPath>.encrypt-<n>.partial"), which
// replaces outputPath only when complete: after any failure an existing
// output holds its old bytes and no partial file is left. Both files are
// open with write access denied to other opens for the whole run, so the
// same file given twice fails when the output is opened. The whole input and
// the whole ciphertext are held in memory. The input is never modified.
EncryptFileResult EncryptFile(const wchar_t* inputPath, const wchar_t* outputPath);
