/* decode_music MP3 OUT: the music decoded as the player decodes it (mpg123: float stereo at
 * 44 100 Hz, gapless), written to OUT as raw 32-bit floats, for decoded_samples.sh to compare the
 * system's decoder with WebAssembly's. Prints the decoder mpg123 chose. */
#include <mpg123.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: decode_music MP3 OUT\n");
        return 2;
    }
    mpg123_init();
    int error = 0;
    mpg123_handle* decoder = mpg123_new(NULL, &error);
    if (!decoder) {
        fprintf(stderr, "decode_music: %s\n", mpg123_plain_strerror(error));
        return 1;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(decoder, argv[1]) != MPG123_OK) {
        fprintf(stderr, "decode_music: cannot open %s: %s\n", argv[1], mpg123_strerror(decoder));
        return 1;
    }
    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        fprintf(stderr, "decode_music: cannot write %s\n", argv[2]);
        return 1;
    }
    printf("%s\n", mpg123_current_decoder(decoder));
    unsigned char buffer[1 << 16];
    size_t done = 0;
    int status;
    do {
        status = mpg123_read(decoder, buffer, sizeof buffer, &done);
        fwrite(buffer, 1, done, out);
    } while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
    fclose(out);
    mpg123_delete(decoder);
    return status == MPG123_DONE ? 0 : 1;
}
