#!/usr/bin/env python3
"""Writes the fuzz regression corpus: tests/fuzz/corpus/<target>_fuzz/<case>.

Each file is an input that once failed or that drives one of the parser's
error paths. The ordinary test run replays every file of a target's folder
through the target; the libFuzzer build can start from the same folders.
Run it again after adding a case here; the files are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def bmp(width, height, bpp, colours=0, offset=None, compression=0, pixels=b"", file_size=None):
    info = le32(40) + le32(width) + le32(height) + le16(1) + le16(bpp) + le32(compression)
    info += le32(len(pixels)) + le32(2835) + le32(2835) + le32(colours) + le32(0)
    palette = b"\x10\x20\x30\x00" * min(colours, 256)
    off = 14 + len(info) + len(palette) if offset is None else offset
    body = info + palette + pixels
    size = 14 + len(body) if file_size is None else file_size
    return b"BM" + le32(size) + le32(0) + le32(off) + body


# The first byte of a picture-library input picks the magic (index % 8):
# 0 ZIM0, 1 ZIM1, 2 EFD0, 3 EFD1, 4 EFD2; ZIM inputs are padded to a header.
def image_lib(kind, rest):
    return bytes([kind]) + rest


# The packet receiver's input: ring size selector, chunk seed, then the plain
# stream (the target enciphers it). A packet starts with its u16 size.
def packet(size_field, body):
    return le16(size_field) + body


WORLD_ROW_IDS = [10, 11, 13, 15, 16, 18, 22, 27, 28, 30, 33, 37, 46, 47, 48, 49, 56, 65,
                 77, 78, 79, 84, 90, 94, 104, 105, 107, 108, 109, 113, 114, 116, 117, 118, 133]


def world_msg(msg_id, body):
    """One message of the main form's world-row target: an even selector naming the id, the length, the body."""
    whole = bytes([msg_id]) + body
    return bytes([2 * WORLD_ROW_IDS.index(msg_id), len(whole)]) + whole


def write_all():
    cases = {
        "bmp_decode": {
            "header_cut_short": b"BM" + le32(1000) + le32(0) + le32(54) + le32(40) + le32(8),
            "huge_size": bmp(70000, 70000, 24),
            "negative_width_8bit": bmp(-4, 4, 8, colours=2, pixels=b"\x00" * 16),
            "palette_over_256": bmp(4, 2, 8, colours=300, pixels=b"\x01" * 8),
            "pixels_past_end": bmp(64, 64, 8, colours=2, offset=5000, pixels=b"\x00" * 4),
            "rle_8bit": bmp(4, 4, 8, colours=2, compression=1, pixels=b"\x00\x01\x00\x00"),
            "png_signature_only": b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR",
        },
        "kw_image_file": {
            # first byte % 8 picks the extension: .bmp .png .jpg .jpeg .PNG .JPG .dat none
            "bmp_8bit": b"\x00" + bmp(4, 2, 8, colours=2, pixels=b"\x01" * 8),
            "bmp_under_png_name": b"\x01" + bmp(2, 2, 24, pixels=b"\x10" * 16),
            "png_cut_after_header": b"\x01\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR" + le32(0x01000000) + le32(0x01000000),
            "jpeg_markers_only": b"\x02\xff\xd8\xff\xe0\x00\x10JFIF\x00\xff\xd9",
            "jpeg_name_empty_file": b"\x03",
            "unknown_extension_huge_bmp": b"\x06" + bmp(70000, 70000, 24),
            "no_extension_garbage": b"\x07garbage\xff\xfe",
        },
        "bottom_message": {
            # one message body: the id byte, then its fields
            "chat_blocked_form": bytes([4]) + le16(1) + le16(0) + le16(9) + b"[kim] :hi",
            "attrib_base_zero_maxima": bytes([5]) + le16(0) + le32(5) + le32(0) + b"\x00" * 20,
            "say_without_colon": bytes([12]) + le32(0) + le16(5) + b"hello",
            "used_arts_commas": bytes([32]) + le32(1234) + le32(0) + le16(9) + b"a,,b,c,d,",
            "centre_three_commas": bytes([54]) + le16(7) + b"\x01" + le16(7) + b"a,b,c,d",
            "centre_event": bytes([54]) + le16(7) + b"\x01" + le16(11) + b"[EVENTUI]xy",
            "support_negative": bytes([67]) + le32(0xFFFFFFFB),
            "numbered_out_of_range": bytes([70, 200, 20, 2]) + b"%s",
            "numbered_format_text": bytes([70, 17, 1, 6]) + b"%s%n%d",
            "whisper": bytes([95, 3]) + b"kim" + bytes([4]) + b"psst",
            "left_text_kinds": bytes([97]) + le16(3) + b"\x05" + le16(2) + b"hi",
            "ticket_cut_short": bytes([119, 1, 2]),
            "exp_rate": bytes([120]) + b"".join(le32(v) for v in range(17)),
            "drug_time_tab": bytes([121, 5]) + b"a\tbcd" + le32(3) + le32(4),
            "word_string_past_end": bytes([12]) + le32(0) + le16(65535) + b"x",
        },
        "frm_bottom_chat": {
            # byte 0: options team/outcry/guild/notice/normal (bits 0..4), notice colour (bit 5);
            # bytes 1..4: fore and back colour; then the text
            "all_shown_many_lines": b"\x1f\x10\x20\x00\x00" + b"one\rtwo\rthree\rfour\rfive\rsix",
            "empty_line_stops": b"\x1f\x01\x00\x00\x00" + b"first\r\rnever",
            "guild_and_outcry_only": b"\x06\xff\xff\x00\x00" + b"<guild> hi\r[shout]\rplain",
            "notice_colour": b"\x28\x00\x7c\x00\x00" + "공지 사항\r두번째".encode("cp949"),
            "lead_byte_before_cr": b"\x1f\x00\x00\x00\x00" + b"abc\xb0\rdef\xff",
            "nothing_shown": b"\x00\x00\x00\x00\x00" + b"hidden\r",
            "trailing_cr": b"\x10\x00\x00\x00\x00" + b"\r",
        },
        "chat_line": {
            # byte 0: the key the line goes with (13 sends); byte 1: the key let go after
            # (bit 7 Ctrl); then the line
            "whisper_with_blanks": b"\x0d\x26" + "@쪽지 kim hello there".encode("cp949"),
            "whisper_word_alone": b"\x0d\x28" + "@쪽지".encode("cp949"),
            "guild_line": b"\x0d\xa6" + b"!!" + b"g" * 98,
            "party_line": b"\x0d\x09" + b"~hi",
            "history_patterns": b"\x41\x26" + b"[kim] :hi",
            "lead_byte_at_end": b"\x0d\xa8" + b"say \xb0",
            "no_blank_name": b"\x0d\x26" + b"name\" text",
        },
        "quest_guide": {
            # step count, bag count, sub title; the quest-bag item (name, shown name, count, target);
            # the entry count, then per entry: number (% 4 of 7, 8, 100, 1000), type, step,
            # completable, count kind, have, need and five texts (title, goal, request list, place,
            # counted item), each ended by a NUL
            "sub_entry_bracket": b"\x00\x03Chapter\x00Bead\x00Red bead\x00\x02\x03\x02"
                                 + b"\x00\x00\x00\x00\x00\x00\x00Main\x00\x00\x00\x00\x00"
                                 + b"\x00\x01\x07\x00\x00\x00\x00Sub\x00goal [5]\x00\x00\x00\x00",
            "request_lists": b"\x00\x09\x00Bead\x00\x00\x05\x05\x01"
                             + b"\x01\x01\x00\x00\x00\x00\x00Bring\x00\x00(A|Bead)\r\n(B|Stone)(junk)\x00\x00\x00",
            "place_and_slash": b"\x00\x00\x00\x00\x00\x00\x00\x02"
                               + b"\x02\x01\x00\x00\x00\x00\x00Hunt 5/3\x00\x00\x00 Cave \x00\x00"
                               + b"\x00\x01\x00\x00\x00\x00\x00[[]]/\x00[\x00)(|\x00\x00\x00",
            "counted_kinds": b"\xff\x04\x00\x00\x00\x00\x00\x03"
                             + b"\x00\x02\x00\x00\x01\x03\x0aHunt\x00\x00\x00\x00Wolf\x00"
                             + b"\x00\x02\x00\x00\x02\x00\x05Herb\x00\x00\x00\x00Herb\x00"
                             + b"\x00\x02\x00\x01\x00\x02\x01Talk\x00\x00\x00\x00\x00",
            "many_entries": b"\x00\x00\x00\x00\x00\x00\x00\x0f" + b"\x01\x01\x00\x00\x00\x00\x00Q\x00\x00\x00\x00\x00" * 15,
        },
        "play_names": {
            # the first half is one name, the second the other
            "tag_and_number": "[문파]홍길동(3)홍길동".encode("cp949"),
            "bars_and_colons": b" |b:c a|b ",
            "region_titles": "장성이남북서장성이남남동".encode("cp949"),
            "open_tags": b"[<[<(((",
            "blanks_only": b" \t\r\n \x00 ",
        },
        "guide_names": {
            # the first half is a guide name, the second a candidate
            "turtle_both_ways": "거북이석거북이석상".encode("cp949"),
            "bars_and_slashes": b"Elder|Chief/Village|Elder\\",
            "trail_bytes_as_signs": b"\x81\x7c\x81\x5ca|\x81\x41\x81\x5c",
            "blanks_only": b" \t\r\n | / \x00 ",
            "rename_message": b"\x2e" + le32(7001) + le16(4) + b"name" + b"\x00" * 9,
        },
        "pouch_refine_message": {
            # first byte: id (% 3: 50, 51, 85) and, in bits 6 and 7, a drop
            # of an inventory item on a workshop label and an execute
            "pouch_open": bytes([0]) + b"\x07" + b"\x00" * 12 + b"\x05title" + b"\x00" * 15,
            "refine_open_text_past_end": bytes([0]) + bytes([40]) + b"\x00" * 12 + b"\xff" + b"t" * 20
            + le16(900) + b"npc",
            "socket_open_then_drop_gem": bytes([0x41]) + bytes([41]) + b"\x00" * 12 + b"\x01t" + b"\x00" * 19
            + le16(2) + b"hi",
            "slot_filled_short_record": bytes([1]) + b"\x05\x00\x05blade",
            "slot_out_of_range": bytes([1]) + b"\x50\x00\x03abc",
            "slot_clear_all": bytes([1]) + b"\xff\x00",
            "refine_price_answer": bytes([0x82]) + b"\x01\x01" + le32(100) + le32(2) + le32(3) + le32(4),
            "socket_answer_cut": bytes([2]) + b"\x03\x01\x10",
            "request_answer": bytes([2]) + b"\x02\x64",
            "unknown_op": bytes([0xc2]) + b"\x09\x01",
        },
        "mini_map_message": {
            # SM_MapObject of each kind, a name that runs past the end, and
            # SM_NEWMAP with its title at 114
            "npc_marker": b"\x3e" + le16(20) + le16(30) + le16(1) + le16(3) + b"npc",
            "gate_marker": b"\x3e" + le16(5) + le16(6) + le16(3) + le16(4) + b"gate",
            "kind_seven": b"\x3e" + le16(5) + le16(6) + le16(7) + le16(1) + b"x",
            "name_past_end": b"\x3e" + le16(1) + le16(1) + le16(4) + le16(900) + b"ab",
            "new_map_title": b"\x09" + b"\x00" * 113 + b"\x04" + "여우굴".encode("cp949")[:4],
            "region_names": "장성이남북서|장성이남남동".encode("cp949"),
        },
        "area_effects": {
            # camera x, camera y, tick (i32 each); then up to sixteen messages of 16 bytes: style,
            # shape, key, centre x, centre y, second x, second y, radius, duration (u16 each)
            "discs_in_view": le32(1616) + le32(1212) + le32(100)
                             + b"".join(bytes([1, s]) + le16(k) + le16(50) + le16(50) + le16(0) + le16(0) + le16(5) + le16(600)
                                        for k, s in enumerate([0, 2, 5, 8])),
            "hostile_radius": le32(1616) + le32(1212) + le32(7) + bytes([2, 0]) + le16(1) + le16(65535) * 5 + le16(65535),
            "line_ends_far": le32(0) + le32(0) + le32(1) + bytes([1, 1]) + le16(9) + le16(0) + le16(0) + le16(65535) + le16(65535) + le16(3) + le16(900),
            "chequer_flames": le32(16) + le32(12) + le32(333) + bytes([1, 6]) + le16(4) + le16(0) + le16(0) + le16(0) + le16(0) + le16(4) + le16(100),
            "switched_off": le32(16) + le32(12) + le32(5) + bytes([1, 3]) + le16(4) + le16(1) * 4 + le16(2) + le16(100) + bytes([0, 3]) + le16(4) + le16(0) * 6,
            "timer_and_cut": le32(-500) + le32(-500) + le32(12) + bytes([1, 7]) + le16(5) + le16(0) * 2 + le16(30003) + le16(300) + le16(0) + le16(9000) + b"\x01\x04",
        },
        "codepage": {
            "hangul_and_ascii": "한글 text 가나다".encode("cp949"),
            "lead_byte_at_end": b"abc\xb0",
            "lead_then_ascii": b"\xb0a\xff\xfe\x81\x40\x80",
            "overlong_utf8": b"\xc0\xaf\xe0\x80\xaf\xf4\x90\x80\x80\xed\xa0\x80",
        },
        "file_pattern": {
            "many_stars": b"*a*a*a*a*a*a*a*a*a*a*b\x00" + b"a" * 200,
            "star_dot_star_no_dot": b"Map*.*\x00mapfile",
            "case_and_question": b"MonsterBookBase_?.SDB\x00monsterbookbase_1.sdb",
            "no_name": b"*.*",
        },
        "startup_arguments": {
            "launcher_line": b"-skipupdate\x00-webid\x00player\x00-pw\x00secret",
            "switch_last": b"-updatever=12\x00-updateurl=https://u/\x00-webid",
            "equals_forms": b"-WEBID=a=b\x00-pass=\x00-updatever=99999999999\x00x-skipupdatex",
            "empty_arguments": b"\x00\x00\x00",
        },
        "login_messages": {
            # first byte % 4: window switch, server text, gate hand-over, close
            "handover_port_beyond_16_bits": b"\x02" + bytes([9]) + b"127.0.0.1" + b"\x00" * 11 + le32(68589) + le32(7),
            "handover_bad_address": b"\x02" + bytes([8]) + b"a b;c..d" + b"\x00" * 12 + le32(7000) + le32(1),
            "handover_length_byte_too_big": b"\x02" + bytes([250]) + b"x" * 20 + le32(7000) + le32(1),
            "update_notice_garbage": b"\x01" + le16(1) + le16(40) + b"UPDATE|  12a\xff\xfe",
            "text_length_beyond_body": b"\x01" + le16(3) + le16(0xFFFF) + b"abc",
            "window_short": b"\x00\x03",
            "close_subs": b"\x03" + le16(2),
        },
        "sel_char_messages": {
            # first byte % 4: characters, villages, looks, faction strengths
            "seven_entries_and_doubled_commas": b"\x00" + le16(40) + b"a:S:,,b:S:,c,d:S:\xc0\xcc\xb8\xa7,e,f,g:S:,h",
            "list_length_beyond_body": b"\x00" + le16(0xFFFF) + b"x:y:",
            "villages_crlf_blanks": b"\x01" + le16(22) + b" \xbc\xb1\xba\xf1\xc3\xcc \r\n\r\xc7\xf9\xb0\xb4\xc3\xcc\n",
            "look_two_whole_blocks": b"\x02" + (b"\x01" + bytes(range(1, 21))) * 2,
            "look_cut_block": b"\x02" + b"\x00" + b"\x09\x85" * 4 + b"\x01",
            "look_six_blocks": b"\x02" + (b"\x00" + b"\x03\x07" * 10) * 6,
            "faction_lock_two": b"\x03" + le32(5000) + le32(4000) + b"\x02" + le32(9) + b"\x02",
            "faction_short": b"\x03" + le32(1) + le32(2),
            "faction_negative_lock_ff": b"\x03" + le32(-12345) + le32(-1) + b"\x01" + le32(-5) + b"\xff",
        },
        "settings_file": {
            "start_up_settings": b"[Setup]\r\nSound=1\r\nVolume=0x40\r\n[setup]\r\nsound=0\r\n",
            "no_sections_cr_only": b"a=1\rb=2\r[x\r=\r",
            "huge_numbers": b"[N]\r\na=99999999999999999999\r\nb=0xFFFFFFFFFF\r\nc=-\r\n",
            "nul_bytes": b"[S\x00]\r\nk\x00=v\x00\r\n",
        },
        "hint_markup": {
            "colour_tags": b"<$00FF00>green<$FFFFFFFFF>too long<$>empty<-99999999999>x",
            "unclosed_tag": b"text <$1F and no end",
            "lead_byte_at_end": b"<b>bold</b> \xb0\xa1\xb0",
            "many_lines": b"line\r\n" * 80,
        },
        "host_address": {
            "records_and_gaps": b"Head,127.0.0.1,3000,Name\r\n,1.2.3.4,1,x\r\nHead,,,\r\nOther,a,b\n",
            "overlong_fields": b"H," + b"a" * 300 + b",99999999999," + b"n" * 300 + b"\n",
            "password_switches": b"-webpass=secret\x00-pw=\x00-pass\x00-webpw=x=y\x00plain",
        },
        "image_lib": {
            "zim1_count_beyond_data": image_lib(1, b"\xff\xff\xff\x7f" + b"\x00" * 3 + le32(20) + le32(20)),
            "zim0_negative_sizes": image_lib(0, b"\x00" * 7 + le32(1) + le32(0xFFFFFFF0) + le32(8)),
            "efd0_header_only": image_lib(2, b"\x00" * 7),
            "efd1_count_no_entries": image_lib(3, b"\x00" * 3 + le16(500) + b"\x00" * 10),
            "efd2_entry_cut": image_lib(4, b"\x00" * 3 + le16(1) + b"\x00" * 5 + b"BM" + le32(9999)),
        },
        "chat_sender": {
            "squad_line": "[소대]Kim: hi".encode("cp949"),
            "group_word_without_colon": "[파티] hello".encode("cp949"),
            "brackets_only": b"[[<<>>]]::",
            "lead_byte_at_end": b"Kim:\xc8",
        },
        "tools_settings": {
            "count_beyond_lines": b"[TKwListBox]\r\nKwListBox_Itemlist.Count=5\r\nKwListBox_Itemlist0=a\r\n",
            "huge_and_negative_counts": b"[TKwListBox]\r\nKwListBox_ShoutList.Count=2147483647\r\nKwListBox_Itemlist.Count=-3\r\n",
            "edits_out_of_range": b"[TKwEdit]\r\nKwEdit_Life=-9\r\nKwEdit_Perdio=999999999999\r\nKwEdit7=\r\n",
            "values_with_equals": b"[TKwComboBox]\r\nKwComboBox4=a=b\r\n[TKwCheckBox]\r\nKwCheckBox2=true\r\n",
        },
        "ini_file": {
            "keys_before_any_section": b"k=1\r\n[S]\r\nk=2\r\nk=3\r\n",
            "unclosed_section_and_quotes": b"[S\r\n\"a=b\"=c\r\n'x=y\r\n==\r\n",
            "numbers_at_the_edges": b"[N]\r\na=2147483648\r\nb=-2147483649\r\nc=0x\r\nd= 12 \r\n",
            "nul_and_control_bytes": b"[S]\x00\r\nk\x01=\x02v\r\n\x00=\x00\r\n",
        },
        "monster_base": {
            "stage_out_of_range": b"k\x01name\x0111\x01-5\x01\r\nk2\x01n\x01-1\x0199999999999\r\n",
            "few_fields": b"only\r\n\x01\x01\r\n   \r\n",
            "last_stage": b"k\x01n\x0110\x010\x01x|y:z\r\n",
        },
        "msg_get": {
            # script length, ops (0x80: body at the buffer's end; 0x60: cursor off the ends)
            "cursor_past_capacity": bytes([3, 0xE0, 0, 1, 4]) + b"\x05abc",
            "cursor_negative": bytes([3, 0xE1, 2, 3, 5]) + b"\x00" * 8,
            "string_at_buffer_end": bytes([2, 0x84, 4]) + b"\xff" + b"z" * 20,
            "word_string_too_long": bytes([2, 5, 5]) + le16(4000) + b"w" * 30,
        },
        "new_user_message": {
            # first byte: 0 SM_MESSAGE, 1 SM_CONNECTTHRU, 2 SM_WINDOW, 3 the byte's own id; 0x80 hides after
            "found_password": bytes([0]) + le16(6) + le16(8) + b"found123",
            "status_text_too_long": bytes([0]) + le16(2) + le16(4000) + b"t" * 40,
            "hand_over_any_host": bytes([1, 7]) + b"0.0.0.0" + b"\x00" * 13 + le32(7001) + le32(9),
            "hand_over_short": bytes([1, 7]) + b"0.0.0.0",
            "found_then_hide": bytes([0x80]) + le16(6) + le16(3) + b"abc",
        },
        "packet_receiver": {
            "size_below_header": bytes([0, 1]) + packet(3, b"\x00" * 10),
            "size_beyond_ring": bytes([0, 7]) + packet(60000, b"\x01" * 40),
            "many_small_packets": bytes([5, 2]) + packet(8, b"\x00" * 6) * 300,
            "cut_mid_header": bytes([1, 9]) + packet(20, b"\x00" * 18) + b"\x14",
        },
        "pgk_directory": {
            # first byte: 1 keyed, 2 raw magic, 4 raw count, 8 raw offsets, 16 no data area
            "bad_magic": bytes([2]) + b"\x00" * 80,
            "raw_huge_count": bytes([4]) + b"\x00" * 65 + le32(0x7FFFFFFF) + b"\x00" * 20,
            "offsets_anywhere_keyed": bytes([9]) + b"\x00" * 100 + b"\xff" * 300,
            "file_ends_after_slots": bytes([16]) + b"\x00" * 65 + le32(3) + b"\x11" * 250,
        },
        "string_db": {
            "plain_table": b"Name,X,Y\r\nFire,5,6\r\nIce,,\r\n\r\nFire,7,8\r\n",
            "blank_rows_and_fields": b"\r\n,,\r\n,\r\n",
            "long_field_names": b"N" * 100 + b"," + b"M" * 70 + b"\r\nv,w\r\n",
            "scrambled_noise": bytes((i * 37 + 11) & 0xFF for i in range(200)),
        },
        "table_stream": {
            # pieces of [length, flags, bytes]: op 1 names a file, op 2 carries data
            "name_then_data": bytes([6, 1, 1]) + b"x.sdb" + bytes([5, 2, 2]) + b"abcd",
            "partner_name_path": bytes([8, 5, 1]) + b"../etc" + b"\x00",
            "data_before_name": bytes([4, 2, 2, 9, 9, 9]),
            "length_words_disagree": bytes([3, 0, 2, 0xFF, 0xFF]) + bytes([10, 2, 2]) + b"z" * 9,
        },
        "text_functions": {
            "word_length_beyond_input": le16(4000) + b"abc",
            "word_with_zero": le16(5) + b"ab\x00cd",
            "split_on_trail_byte": b"\x01" + b"\xb0" + b"\xb0\xa1\xb0,rest",
            "empty_marker_pattern": b"\x00%s and %d %",
        },
        "dialog_readers": {
            # first byte % 6 picks the reader (0x80: answer with OK), the second
            # % 11 the message id; the rest is the body after the id byte
            "request_cut_after_kind": bytes([0x80, 0]) + b"\x01",
            "confirm_text_longer_than_body": bytes([1, 1]) + b"\x05" + le16(4000) + b"abc",
            "count_max_below_default": bytes([2, 0]) + le32(10) + le32(0xFFFFFFFF) + le32(20),
            "text_box_empty": bytes([3, 9]),
            "window_message_cut": bytes([4, 10]) + b"\x02",
            "password_prompt_long_name": bytes([5, 10]) + b"\x7f" + b"n" * 300,
        },
        "map_file": {
            # byte 0 lays the input out (bit 0: raw, bit 1: sizes as given,
            # bit 3: the lower-case magic); bytes 1-4 the centre (signed)
            "centre_off_map_negative": b"\x00" + le16(0xFFF0) + le16(0xFFF0) + b"\x00" * 40,
            "sizes_as_given_huge": b"\x02" + le16(5) + le16(5) + b"\x00" * 12 + le32(0x7FFFFFFF) + le32(0x7FFFFFFF),
            "lower_case_magic": b"\x08" + le16(0) + le16(0) + b"\x00" * 30,
            "raw_cut_header": b"\x01" + le16(0) + le16(0) + b"ZIMMAP2\x00" + b"\x01\x02",
        },
        "magic_base_cache": {
            "other_header": b"MAGICBASE2\r\n1\r\n2\r\n",
            "no_damage_before_separator": b"MAGICBASE1\r\n" + b"\r\n".join(b"7" for _ in range(8)) + b"\r\n\x01\x01ARMOR\r\nx\r\n",
            "divisors_past_int": b"MAGICBASE1\r\n" + b"\r\n".join(b"99999999999" for _ in range(8)) + b"\r\nname,1\r\n\x01\x01ARMOR\r\n",
            "cut_after_header": b"MAGICBASE1",
        },
        "magic_tables": {
            # the body after the SM_MAGIC id: the table kind first
            "kind_3_empty": b"\x03",
            "kind_3_text_longer_than_body": b"\x03" + le16(60000) + b"abc",
            "kind_3_zero_divisors": b"\x03" + le16(0) + le16(0) + le32(0) * 8,
            "other_kind": b"\x07" + b"\xff" * 20,
        },
        "wave_archive": {
            # byte 0: bit 0 keeps the input's own magic, bit 1 the lower-case
            # magic, bit 2 the input's own count
            "size_past_cap": b"\x00" + b"ZMW0" + le32(1) + b"a.wav".ljust(33, b"\x00") + le32(0) + le32(6000000),
            "name_without_zero": b"\x00" + b"ZMW0" + le32(1) + b"n" * 33 + le32(0) + le32(4),
            "negative_count": b"\x04" + b"ZMW0" + le32(0xFFFFFFFF),
            "offset_past_end": b"\x02" + b"zmw0" + le32(1) + b"b.wav".ljust(33, b"\x00") + le32(0x7FFFFFF0) + le32(4),
        },
        "tile_library": {
            # first byte: bit 0 companion, both low bits raw bytes; else the
            # magic is written in and the next four bytes are the header's
            "count_past_data": b"\x00" + le32(100000),
            "companion_count_past_data": b"\x01" + le32(5000) + le32(1),
            "record_of_huge_sides": b"\x00" + le32(1) + le32(7) + le32(0x7FFFFFFF) * 6,
            "raw_other_magic": b"\x03" + b"ZIMTIL1\x00" + b"\xff" * 24,
        },
        "object_library": {
            # (first byte >> 1) % 4: 0 new kind, 1 older kind, 2 companion, 3 raw
            "new_kind_count_past_data": b"\x00" + b"\x00" * 8 + le32(0x7FFFFFFF),
            "older_kind_cut_record": b"\x02" + b"\x00" * 8 + le32(1) + le16(3) + b"\x01",
            "companion_frames_past_cap": b"\x04" + b"\x00" * 8 + le32(1) + le32(9) + le32(100000) * 8,
            "raw_short": b"\x06" + b"ZIM",
        },
        "patch_archive": {
            "no_end_record": b"PK\x03\x04" + b"\x00" * 40,
            "end_record_only": b"PK\x05\x06" + b"\x00" * 18,
            "central_directory_past_end": b"PK\x05\x06" + le16(0) * 2 + le16(0xFFFF) * 2 + le32(0xFFFFFFF0) + le32(0) + le16(0),
            "comment_longer_than_file": b"PK\x05\x06" + le16(0) * 4 + le32(0) + le32(0) + le16(500),
        },
        "attrib_message": {
            # first byte: index into the attribute window's ids
            # (5 7 8 19 23 61 80 86 89 91 92 93 102 103 110 111 112 129 130)
            "have_magic_page7_clear": bytes([1]) + b"\x07\x02\x01",
            "have_magic_update_all_short": bytes([1]) + b"\x02\x00\x00" + le32(1),
            "item_update_bad_slot_expired": bytes([7]) + b"\x00\xc8\x04",
            "item_update_swap_past_end": bytes([7]) + b"\x00\x01\x09\xff",
            "keys_all_unbound": bytes([5]) + b"\xff" * 16,
            "keys_mixed": bytes([5]) + b"\x3c\xb4\xd2\x00" * 4,
            "quest_item_empty_name": bytes([13]) + b"\x03",
            "quest_item_long_name": bytes([13]) + b"\x03\xff" + b"n" * 40,
            "wear_user_feature_too_long": bytes([17]) + le32(9) + b"\x01a\x01g" + le16(62) + b"\x07" * 62,
            "wear_item_high_sub": bytes([2]) + b"\x05\x09",
            "money_cut": bytes([8]) + b"\x01",
            "designation_titles": bytes([12]) + b"\x0a" + le16(5) + b"a\r\nb",
        },
        "person_bat": {
            # per message: selector (% 4: bar, centre, revive, select), tick step / 8, length / 4, body
            "battle_bar_long_names": bytes([0, 1, 12]) + b"\x05" + b"\xc8" + b"L" * 20 + b"\x02\x64" + b"\xff" + b"R" * 20 + b"\x09\xff",
            "centre_kinds_and_prefixes": b"".join(
                bytes([1, 40, 8]) + le16(0x7FFF) + bytes([k]) + le16(27) + b"[BOSSHP]12|Ogre|150,second"
                for k in range(6)) + bytes([1, 2, 4]) + le16(1) + b"\x01" + le16(15) + b"[EVENTUI]ROUND ",
            "centre_word_length_past_body": bytes([1, 1, 2]) + le16(3) + b"\x01" + le16(4095) + b"ab",
            "notice_burst": (bytes([1, 0, 3]) + le16(9) + b"\x02" + le16(6) + b"news,1") * 40,
            "revive_then_select": bytes([2, 0, 1]) + le16(1000) + b"\x00\x00" + bytes([3, 255, 0]) * 8,
        },
        "item_hint": {
            # the item record's 1762 bytes, then the art record's 692
            "all_ones": b"\xff" * (1762 + 692),
            "marks_huge_kind_equipment": b"\x00" * 26 + le32(0x7FFFFFFF) + b"\x00" * 24 + b"\x06" + b"\x00" * 100,
            "short_art_only": b"\x05\x00\x00\x00" * 20,
            "recovery_art_far_level": b"\x00" * 1762 + b"\x00" * 53 + le32(8) + b"\x00" * 68 + le32(0x7FFFFFF0),
        },
        "wire_records": {
            # first byte: % 3 picks item, magic or the other record; 0x80 puts it at the end
            "item_cut_short": bytes([0]) + b"\x05" * 11,
            "magic_at_buffer_end": bytes([0x81]) + b"\xff" * 40,
            "names_too_long": bytes([0]) + b"\xff" + b"n" * 80,
            "third_kind_empty": bytes([2]),
        },
        "main_dispatch_world": {
            # runs of [selector][length][body]: even selectors pick a world row, odd ones keep the body's id
            "appear_move_turn_leave": world_msg(10, le32(9) + le16(2) + le16(3) + le16(4) + bytes(61) + le16(4) + b"Name")
            + world_msg(13, le32(9) + le16(2) + le16(3) + le16(4))
            + world_msg(15, le32(2) + le16(6) + le16(13) + le16(20))
            + world_msg(11, le32(9)),
            "own_state_changes": b"".join(world_msg(18, le32(5) + bytes([1, 0, st]) + bytes(42) + le32(10) + bytes(12))
                                          for st in range(10)),
            "packed_looks": world_msg(107, le32(11) + le16(1) + le16(2) + le16(3) + bytes(range(1, 15)) + le16(1) + b"P")
            + world_msg(108, le32(5) + bytes(range(20, 34))),
            "effects_and_icons": b"".join(world_msg(m, le32(3) + le16(n & 0xFFFF) + bytes([1]))
                                          for m in (90, 117, 118) for n in (0, 255, 256, -535, -530, -521, 65535)),
            "magic_and_flying": world_msg(78, le32(3) + le32(5001) + bytes([1]))
            + world_msg(78, le32(3) + le32(-2147483648) + bytes([0]))
            + world_msg(33, le32(1) + le32(2) + le16(5) + le16(5) + bytes(2) + bytes([1, 2, 3, 0, 0, 1]))
            + world_msg(33, le32(1) + le32(99) + le16(65535) + le16(65535) + bytes(8)),
            "area_slots_overflow": b"".join(world_msg(133, bytes([1, 2]) + le16(k) + bytes(10) + le16(50))
                                            for k in range(20))
            + world_msg(133, bytes([0, 0]) + le16(3) + bytes(12)),
            "net_state_and_lock": world_msg(56, le32(2147483647) + le32(-1))
            + world_msg(84, le32(2147483647)) + world_msg(84, le32(-2147483648)) + world_msg(77, bytes([0])),
            "objects_items_hover": world_msg(47, le32(61) + bytes([4]) + b"Rock" + bytes(16) + le16(1) + le16(1)
                                             + le16(1) + bytes([1]) + le16(0) + le16(1) + bytes([1, 0xFF] * 10))
            + world_msg(116, le32(60) + bytes([5, 80])) + world_msg(49, le32(60) + bytes([1]) + le16(9) + le16(2))
            + world_msg(18, le32(40) + bytes(61)) + world_msg(46, le32(40) + le16(3) + b"New")
            + world_msg(104, le32(71) + bytes(21) + le16(1) + le16(1) + le16(65535) + le16(65535) + bytes([1]))
            + world_msg(105, le32(70)) + world_msg(30, le32(40)) + world_msg(48, le32(60)),
            "cut_bodies": b"".join(world_msg(m, bytes(3)) for m in WORLD_ROW_IDS),
            "raw_ids": bytes([1, 3, 10, 0, 0]) + bytes([3, 2, 9, 0]) + bytes([5, 1, 255]),
        },
        "char_messages": {
            # first byte odd: the own character; then 12-byte steps: selector (% 16), direction,
            # x, y, parameter (u16 each), feature offset and value, tick step
            "walk_hit_turn_queue": bytes([1])
            + b"".join(bytes([sel]) + le16(d) + le16(40) + le16(40) + le16(p) + bytes([0, 1, t])
                       for sel, d, p, t in [(0, 2, 0, 4), (4, 2, 30, 8), (1, 4, 0, 20), (1, 6, 0, 200)]),
            "held_and_released_hit10": bytes([0])
            + b"".join(bytes([4]) + le16(2) + le16(40) + le16(40) + le16(p) + bytes([49, 40, t])
                       for p, t in [(50 + 64 * 3, 200), (50 + 64 * 3 + 1, 10), (50, 255)]),
            "posture_changes_and_wild_directions": bytes([1])
            + b"".join(bytes([3]) + le16(65535) + le16(65535) + le16(0) + le16(0) + bytes([2, v, 30])
                       for v in [2, 3, 0, 5, 9, 255]),
            "frozen_then_freed": bytes([1])
            + bytes([13]) + le16(0) + le16(400) + le16(0) + le16(0) + bytes([0, 1, 10])
            + bytes([0]) + le16(2) + le16(40) + le16(40) + le16(0) + bytes([0, 0, 10])
            + bytes([13]) + le16(0) + le16(400) + le16(0) + le16(0) + bytes([0, 0, 10]),
            "effects_and_icons_burst": bytes([0])
            + (bytes([8]) + le16(2) + le16(3) + le16(4) + le16(0xFFFF) + bytes([0, 1, 0])
               + bytes([9]) + le16(0x8000) + le16(3) + le16(0x8000) + le16(5000) + bytes([0, 0, 0])
               + bytes([10]) + le16(9) + le16(0) + le16(0) + le16(6000) + bytes([0, 0, 1])) * 20,
        },
    }
    for target, files in cases.items():
        folder = os.path.join(CORPUS, target + "_fuzz")
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    write_all()
