/*
 * Builds sound data in memory from start to finish: 16-bit samples are computed first, then
 * wrapped as a WAVE image or compressed to Ogg Vorbis, and finished images are packed into a bank.
 * Samples travel interleaved, so the channel count given to a wrapper or encoder must match the
 * one used for synthesis. The functions share no state, and each returns its result by value.
 */
#include "tools/mkmedia/soundgen.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mkmedia {

std::vector<int16_t> SynthTone(int frames, double hz, int amp, int fadeFrames, int channels, double hzRight) {
    std::vector<int16_t> s;
    s.reserve(size_t(frames) * size_t(channels));
    const double kTwoPi = 6.283185307179586;
    for (int i = 0; i < frames; ++i) {
        double env = 1.0;
        if (fadeFrames > 0) {
            // The smaller of the two ramps wins: with fadeFrames 100, frame 50 gets 0.5, and the
            // first and last frames are silent.
            env = std::min({1.0, double(i) / fadeFrames, double(frames - 1 - i) / fadeFrames});
            env = std::max(env, 0.0);
        }
        for (int c = 0; c < channels; ++c) {
            const double f = (c == 1 && hzRight > 0) ? hzRight : hz;
            const double t = double(i) / kSoundGenRate;
            // The weights add up to 1, so a sample never exceeds amp; amp must itself fit in 16
            // bits.
            const double v = std::sin(kTwoPi * f * t) * 0.8 + std::sin(kTwoPi * 2 * f * t) * 0.2;
            s.push_back(int16_t(std::lround(v * amp * env)));
        }
    }
    return s;
}

Bytes WaveImage(const std::vector<int16_t>& samples, int channels, int rate) {
    Bytes b;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    PutBytes(b, "RIFF", 4);
    // Counts what follows this field: the WAVE tag, the 24-byte format chunk, the data chunk's
    // 8-byte head and the samples. 100 mono samples give 236.
    PutU32(b, 4 + 24 + 8 + dataBytes);
    PutBytes(b, "WAVE", 4);
    PutBytes(b, "fmt ", 4);
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, uint32_t(channels));
    PutU32(b, uint32_t(rate));
    PutU32(b, uint32_t(rate * channels * 2));
    PutU16(b, uint32_t(channels * 2));
    PutU16(b, 16);
    PutBytes(b, "data", 4);
    PutU32(b, dataBytes);
    for (int16_t v : samples) PutU16(b, uint16_t(v));
    return b;
}

Bytes OggEncode(const std::vector<int16_t>& samples, int channels, int rate, int serial) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet hdr, hdrComm, hdrCode;
    // The three header packets must enter the stream before any audio; flushing them below makes
    // the audio start on a new page.
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    auto putPage = [&] {
        PutBytes(out, og.header, size_t(og.header_len));
        PutBytes(out, og.body, size_t(og.body_len));
    };
    while (ogg_stream_flush(&os, &og)) putPage();

    const size_t frames = samples.size() / size_t(channels);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - at);
        if (n == 0) {
            // A zero-length write marks the end of input, so the encoder releases its remaining
            // blocks and flags the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(samples[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    putPage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Ends the loop even if no page carrying the end flag came out; the flush below writes
        // what is left.
        if (n == 0) eos = true;
    }
    while (ogg_stream_flush(&os, &og)) putPage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

Bytes BankBuild(const std::vector<BankEntry>& entries) {
    Bytes b;
    for (const BankEntry& e : entries) {
        char name[12] = {};
        std::memcpy(name, e.name.data(), std::min<size_t>(12, e.name.size()));
        PutBytes(b, name, 12);
        // Stores the unpadded length. Since the head is 16 bytes, padding the whole buffer aligns
        // each entry: a 50-byte image gets 14 zeros.
        PutU32(b, uint32_t(e.image.size()));
        PutBytes(b, e.image.data(), e.image.size());
        while (b.size() % 16) b.push_back(0);
    }
    return b;
}

}  // namespace mkmedia
