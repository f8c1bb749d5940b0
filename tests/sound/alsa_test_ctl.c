/*
 * A sound card for tests: an ALSA control plugin (type "kelvano_test") whose
 * mixer elements live in memory. The test build compiles it as a loadable
 * module; tests/sound/AlsaSandbox declares it in the private ALSA
 * configuration with the module's absolute path:
 *
 *   ctl_type.kelvano_test { lib "/abs/path/kelvano_alsa_test_ctl.so" }
 *   ctl.some_name { type kelvano_test layout "full" key "k1" name "Test Card" }
 *
 * layout picks the set of elements (see the tables below); every handle
 * opened with the same key shares the values, and a write through one handle
 * is announced to every other subscribed handle of that key (not to the
 * writer itself, as ALSA hardware drivers do for the simple mixer).
 * kelvano_test_ctl_set_active (below) lets a test switch an element active
 * or inactive, which every handle hears as an INFO change.
 */
#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Element kinds of a layout row; ext_get_attribute turns them into ALSA's INTEGER, BOOLEAN and
   ENUMERATED types. */
enum { T_INT, T_BOOL, T_ENUM };

/* One row of a layout table, and a row with a NULL name ends the table. channels must stay at 1 or
   2, because card_state keeps two values per element. min and max bound every write, and for an
   enumerated row they bound the item index. initial seeds both channels, and inactive is the
   element's starting INACTIVE flag. */
struct elem_def {
    const char *name;
    int type;
    int channels;
    long min, max;
    long initial;
    int inactive;
    const char *const *items; /* enumerated: NULL-terminated */
};

/* Items of the enumerated rows; its three names match the 0..2 range those rows declare. */
static const char *const input_items[] = {"Mic", "Line", "CD", NULL};

/* Playback master and sources (one mono), tone, a global capture volume and
 * a capture switch per source (a MIXER list); Aux is inactive. */
static const struct elem_def layout_full[] = {
    {"Master Playback Volume", T_INT, 2, 0, 31, 20, 0, NULL},
    {"Master Playback Switch", T_BOOL, 2, 0, 1, 1, 0, NULL},
    {"PCM Playback Volume", T_INT, 2, 0, 255, 200, 0, NULL},
    {"Line Playback Volume", T_INT, 2, 0, 31, 10, 0, NULL},
    {"Line Playback Switch", T_BOOL, 2, 0, 1, 1, 0, NULL},
    {"Mic Playback Volume", T_INT, 1, 0, 31, 5, 0, NULL},
    {"Mic Playback Switch", T_BOOL, 1, 0, 1, 0, 0, NULL},
    {"Aux Playback Volume", T_INT, 2, 0, 31, 0, 1, NULL},
    {"Tone Control - Bass", T_INT, 1, 0, 15, 7, 0, NULL},
    {"Tone Control - Treble", T_INT, 1, 0, 15, 8, 0, NULL},
    {"Capture Volume", T_INT, 2, 0, 63, 40, 0, NULL},
    {"Line Capture Switch", T_BOOL, 2, 0, 1, 1, 0, NULL},
    {"Line Capture Volume", T_INT, 2, 0, 15, 12, 0, NULL},
    {"Mic Capture Switch", T_BOOL, 1, 0, 1, 0, 0, NULL},
    {"Mic Capture Volume", T_INT, 1, 0, 15, 3, 0, NULL},
    {"CD Capture Switch", T_BOOL, 2, 0, 1, 0, 0, NULL},
    {NULL, 0, 0, 0, 0, 0, 0, NULL},
};

/* One recording source at a time, chosen by an enumerated element (a MUX). */
static const struct elem_def layout_enum[] = {
    {"Master Playback Volume", T_INT, 2, 0, 63, 50, 0, NULL},
    {"Master Playback Switch", T_BOOL, 1, 0, 1, 1, 0, NULL},
    {"Line Playback Volume", T_INT, 2, 0, 31, 10, 0, NULL},
    {"Capture Volume", T_INT, 2, 0, 15, 9, 0, NULL},
    {"Mic Capture Volume", T_INT, 1, 0, 31, 4, 0, NULL},
    {"Input Source", T_ENUM, 1, 0, 2, 1, 0, input_items},
    {NULL, 0, 0, 0, 0, 0, 0, NULL},
};

/* One recording source at a time through exclusive capture switches. */
static const struct elem_def layout_mux[] = {
    {"Master Playback Volume", T_INT, 2, 0, 31, 20, 0, NULL},
    {"Capture Volume", T_INT, 2, 0, 15, 9, 0, NULL},
    {"Capture Source", T_ENUM, 1, 0, 2, 1, 0, input_items},
    {"Mic Capture Volume", T_INT, 1, 0, 31, 4, 0, NULL},
    {NULL, 0, 0, 0, 0, 0, 0, NULL},
};

/* No master and no capture side at all. */
static const struct elem_def layout_playonly[] = {
    {"Front Playback Volume", T_INT, 2, 0, 100, 50, 0, NULL},
    {"Front Playback Switch", T_BOOL, 2, 0, 1, 1, 0, NULL},
    {"Headphone Playback Volume", T_INT, 2, 0, 100, 70, 0, NULL},
    {NULL, 0, 0, 0, 0, 0, 0, NULL},
};

/* Limits: rows past MAX_ELEMS in a table are never counted, a card refuses its handle after
   MAX_HANDLES with -ENOMEM, and a handle whose queue holds MAX_EVENTS misses further events. */
#define MAX_ELEMS 32
#define MAX_HANDLES 32
#define MAX_EVENTS 256

struct card_state;

/* One open control handle; ext is embedded so private_data can point back here. fds is a
   nonblocking pipe whose read end is the poll descriptor. pending and pending_mask form a FIFO of
   element index and event mask, with npending entries. Events are queued only while subscribed is
   set. */
struct handle {
    snd_ctl_ext_t ext;
    struct card_state *card;
    int fds[2];
    int subscribed;
    unsigned pending[MAX_EVENTS];
    unsigned pending_mask[MAX_EVENTS];
    int npending;
};

/* State shared by every handle opened with the same key and layout. values[i] holds one long per
   channel (mono rows use only [0]). handles has NULL in free slots, and next links the global
   list. */
struct card_state {
    char key[64];
    const struct elem_def *defs;
    int count;
    long values[MAX_ELEMS][2];
    int inactive[MAX_ELEMS];
    struct handle *handles[MAX_HANDLES];
    struct card_state *next;
};

/* Guards the card list, the values, the inactive flags, the handle slots and every event queue. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct card_state *cards;

/* Runs with lock held. A card matches only on both key and layout table, so one key opened with
   two layouts gives two separate cards. A new card is zeroed by calloc, so a key longer than 63
   bytes is cut but stays terminated. Both channels start at the row's initial value, for example
   Master 20/20 in layout_full. Returns NULL when allocation fails. */
static struct card_state *find_card(const char *key, const struct elem_def *defs)
{
    struct card_state *c;
    int i;
    for (c = cards; c; c = c->next)
        if (strcmp(c->key, key) == 0 && c->defs == defs)
            return c;
    c = calloc(1, sizeof *c);
    if (!c)
        return NULL;
    strncpy(c->key, key, sizeof c->key - 1);
    c->defs = defs;
    /* Counts rows up to the terminator; layout_full gives 16, layout_enum 6, layout_mux 4 and
       layout_playonly 3. */
    while (defs[c->count].name && c->count < MAX_ELEMS)
        c->count++;
    for (i = 0; i < c->count; ++i) {
        c->values[i][0] = c->values[i][1] = defs[i].initial;
        c->inactive[i] = defs[i].inactive;
    }
    c->next = cards;
    cards = c;
    return c;
}

/* The values outlive the handles (a card keeps its settings); they go when
 * alsa-lib unloads the module. */
__attribute__((destructor)) static void free_cards(void)
{
    /* Frees only the card states; each handle is freed in ext_close. */
    while (cards) {
        struct card_state *next = cards->next;
        free(cards);
        cards = next;
    }
}

/* Tells the other subscribed handles of the card (all of them when writer
 * is NULL) that element elem changed. */
static void announce_to(struct card_state *card, struct handle *writer, int elem, unsigned mask)
{
    /* Runs with lock held. It skips the writer, unsubscribed handles and full queues, so for those
       handles the event is lost. Each queued event is followed by one wake byte. The write end is
       nonblocking, so a full pipe fails the write instead of blocking under the lock. */
    int i;
    for (i = 0; i < MAX_HANDLES; ++i) {
        struct handle *h = card->handles[i];
        char b = 1;
        if (!h || h == writer || !h->subscribed || h->npending >= MAX_EVENTS)
            continue;
        h->pending[h->npending] = (unsigned)elem;
        h->pending_mask[h->npending] = mask;
        h->npending++;
        if (write(h->fds[1], &b, 1) < 0) {
            /* the pipe is full: the reader has a byte to wake it anyway */
        }
    }
}

/* A change from a write, reported as a VALUE event only. */
static void announce(struct handle *writer, int elem)
{
    announce_to(writer->card, writer, elem, SND_CTL_EVENT_MASK_VALUE);
}

/* For tests (found with dlsym): makes an element of the card with the given
 * key active or inactive, as a driver does when a jack or a mode changes,
 * and announces it to every handle as an INFO change. Returns 0, or -1 when
 * no such card or element is open. */
__attribute__((visibility("default"))) int kelvano_test_ctl_set_active(const char *key,
                                                                      const char *name,
                                                                      int active)
{
    /* Matches on key alone, so every card of that key is hit whatever its layout. Cards stay in
       the list after their handles close, so an element of a card opened earlier can still be
       switched. writer is NULL, so every subscribed handle, including the caller's, gets
       INFO|VALUE. result stays -1 only when no element of that name exists on any card of that
       key. */
    struct card_state *c;
    int i, result = -1;
    pthread_mutex_lock(&lock);
    for (c = cards; c; c = c->next) {
        if (strcmp(c->key, key) != 0)
            continue;
        for (i = 0; i < c->count; ++i) {
            if (strcmp(c->defs[i].name, name) != 0)
                continue;
            c->inactive[i] = !active;
            announce_to(c, NULL, i, SND_CTL_EVENT_MASK_INFO | SND_CTL_EVENT_MASK_VALUE);
            result = 0;
        }
    }
    pthread_mutex_unlock(&lock);
    return result;
}

/* alsa-lib lists elements by offset 0..count-1, which are also the keys used below. */
static int ext_elem_count(snd_ctl_ext_t *ext)
{
    struct handle *h = ext->private_data;
    return h->card->count;
}

/* Gives only the interface and name; the offset doubles as the element key. */
static int ext_elem_list(snd_ctl_ext_t *ext, unsigned int offset, snd_ctl_elem_id_t *id)
{
    struct handle *h = ext->private_data;
    if (offset >= (unsigned)h->card->count)
        return -EINVAL;
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, h->card->defs[offset].name);
    return 0;
}

/* A numid n maps to key n-1, matching the numid ext_read_event hands out (elem + 1). For example,
   numid 3 is key 2, "PCM Playback Volume" in layout_full. With no usable numid the name decides,
   and the element index is not looked at. */
static snd_ctl_ext_key_t ext_find_elem(snd_ctl_ext_t *ext, const snd_ctl_elem_id_t *id)
{
    struct handle *h = ext->private_data;
    const char *name = snd_ctl_elem_id_get_name(id);
    unsigned numid = snd_ctl_elem_id_get_numid(id);
    int i;
    if (numid > 0 && numid <= (unsigned)h->card->count)
        return numid - 1;
    for (i = 0; i < h->card->count; ++i)
        if (strcmp(h->card->defs[i].name, name) == 0)
            return (snd_ctl_ext_key_t)i;
    return SND_CTL_EXT_KEY_NOT_FOUND;
}

/* Every element is read-write. The INACTIVE bit is read from the card on each call, so a
   kelvano_test_ctl_set_active shows on the next query. count is the row's channel count. */
static int ext_get_attribute(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, int *type, unsigned int *acc,
                             unsigned int *count)
{
    struct handle *h = ext->private_data;
    const struct elem_def *d;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    d = &h->card->defs[key];
    *type = d->type == T_INT ? SND_CTL_ELEM_TYPE_INTEGER
            : d->type == T_BOOL ? SND_CTL_ELEM_TYPE_BOOLEAN
                                : SND_CTL_ELEM_TYPE_ENUMERATED;
    *acc = SND_CTL_EXT_ACCESS_READWRITE | (h->card->inactive[key] ? SND_CTL_EXT_ACCESS_INACTIVE : 0);
    *count = (unsigned)d->channels;
    return 0;
}

/* The range comes straight from the table, with step 1. */
static int ext_get_integer_info(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *imin, long *imax,
                                long *istep)
{
    struct handle *h = ext->private_data;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    *imin = h->card->defs[key].min;
    *imax = h->card->defs[key].max;
    *istep = 1;
    return 0;
}

/* Counts items up to the NULL: 3 for input_items, and 0 for rows without items. */
static int ext_get_enumerated_info(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, unsigned int *items)
{
    struct handle *h = ext->private_data;
    const struct elem_def *d;
    unsigned n = 0;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    d = &h->card->defs[key];
    while (d->items && d->items[n])
        n++;
    *items = n;
    return 0;
}

/* item must be below the item count. The copy is cut to name_max_len - 1 bytes and always
   terminated. */
static int ext_get_enumerated_name(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, unsigned int item,
                                   char *name, size_t name_max_len)
{
    struct handle *h = ext->private_data;
    unsigned n = 0;
    const struct elem_def *d;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    d = &h->card->defs[key];
    while (d->items && d->items[n])
        n++;
    if (item >= n)
        return -EINVAL;
    strncpy(name, d->items[item], name_max_len - 1);
    name[name_max_len - 1] = 0;
    return 0;
}

/* Copies the row's channel count of longs, so value must have room for up to two. The lock keeps a
   read from seeing half of another handle's write. */
static int read_values(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *value)
{
    struct handle *h = ext->private_data;
    int ch;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    pthread_mutex_lock(&lock);
    for (ch = 0; ch < h->card->defs[key].channels; ++ch)
        value[ch] = h->card->values[key][ch];
    pthread_mutex_unlock(&lock);
    return 0;
}

/* Every channel is range-checked before anything is stored, so one bad value stores nothing and
   gives -EINVAL. It returns 1 and announces to the other handles when any channel differed, and
   returns 0 without an event when nothing changed. For example, Master Playback Volume in
   layout_full is 0..31: {31, 40} fails, and {20, 20} on a fresh card returns 0. */
static int write_values(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, const long *value)
{
    struct handle *h = ext->private_data;
    const struct elem_def *d;
    int ch, changed = 0;
    if (key >= (unsigned)h->card->count)
        return -EINVAL;
    d = &h->card->defs[key];
    for (ch = 0; ch < d->channels; ++ch)
        if (value[ch] < d->min || value[ch] > d->max)
            return -EINVAL;
    pthread_mutex_lock(&lock);
    for (ch = 0; ch < d->channels; ++ch) {
        if (h->card->values[key][ch] != value[ch])
            changed = 1;
        h->card->values[key][ch] = value[ch];
    }
    if (changed)
        announce(h, (int)key);
    pthread_mutex_unlock(&lock);
    return changed;
}

/* Integer and boolean values share this path; the boolean rows' 0..1 range is enforced by
   write_values. */
static int ext_read_integer(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *value)
{
    return read_values(ext, key, value);
}

static int ext_write_integer(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, long *value)
{
    return write_values(ext, key, value);
}

/* Enumerated rows are mono, so only v[0] carries the item. v has room for two because read_values
   copies up to two. */
static int ext_read_enumerated(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, unsigned int *items)
{
    long v[2];
    int r = read_values(ext, key, v);
    if (r < 0)
        return r;
    items[0] = (unsigned)v[0];
    return 0;
}

static int ext_write_enumerated(snd_ctl_ext_t *ext, snd_ctl_ext_key_t key, unsigned int *items)
{
    /* Both slots hold the item so write_values sees a defined value whatever the channel count.
       The 0..2 range of the row checks the item index. */
    long v[2] = {(long)items[0], (long)items[0]};
    return write_values(ext, key, v);
}

/* Only controls whether new events are queued; entries already queued stay. */
static void ext_subscribe_events(snd_ctl_ext_t *ext, int subscribe)
{
    struct handle *h = ext->private_data;
    pthread_mutex_lock(&lock);
    h->subscribed = subscribe;
    pthread_mutex_unlock(&lock);
}

/* Pops the oldest queued event. When the queue is empty it drains every wake byte and returns
   -EAGAIN, so poll stops reporting the descriptor. Bytes are not removed one per event, so a
   reader keeps calling until -EAGAIN. The id gets numid elem + 1, which ext_find_elem maps back. */
static int ext_read_event(snd_ctl_ext_t *ext, snd_ctl_elem_id_t *id, unsigned int *event_mask)
{
    struct handle *h = ext->private_data;
    unsigned elem;
    char buf[64];
    pthread_mutex_lock(&lock);
    if (h->npending == 0) {
        while (read(h->fds[0], buf, sizeof buf) > 0) {
        }
        pthread_mutex_unlock(&lock);
        return -EAGAIN;
    }
    elem = h->pending[0];
    *event_mask = h->pending_mask[0];
    /* Shifts the remaining entries down one place, keeping FIFO order. */
    memmove(h->pending, h->pending + 1, (size_t)(h->npending - 1) * sizeof h->pending[0]);
    memmove(h->pending_mask, h->pending_mask + 1, (size_t)(h->npending - 1) * sizeof h->pending_mask[0]);
    h->npending--;
    pthread_mutex_unlock(&lock);
    snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_id_set_name(id, h->card->defs[elem].name);
    snd_ctl_elem_id_set_numid(id, elem + 1);
    return 1;
}

/* Clearing the slot first stops announcements to this handle; the card and its values stay. The
   open path also uses this to undo a failed snd_ctl_ext_create. */
static void ext_close(snd_ctl_ext_t *ext)
{
    struct handle *h = ext->private_data;
    int i;
    pthread_mutex_lock(&lock);
    for (i = 0; i < MAX_HANDLES; ++i)
        if (h->card->handles[i] == h)
            h->card->handles[i] = NULL;
    pthread_mutex_unlock(&lock);
    close(h->fds[0]);
    close(h->fds[1]);
    free(h);
}

/* The table alsa-lib calls through for every handle; each handle's ext.callback points here. */
static const snd_ctl_ext_callback_t callbacks = {
    .close = ext_close,
    .elem_count = ext_elem_count,
    .elem_list = ext_elem_list,
    .find_elem = ext_find_elem,
    .get_attribute = ext_get_attribute,
    .get_integer_info = ext_get_integer_info,
    .get_enumerated_info = ext_get_enumerated_info,
    .get_enumerated_name = ext_get_enumerated_name,
    .read_integer = ext_read_integer,
    .read_enumerated = ext_read_enumerated,
    .write_integer = ext_write_integer,
    .write_enumerated = ext_write_enumerated,
    .subscribe_events = ext_subscribe_events,
    .read_event = ext_read_event,
};

/* Accepts only the keys layout, key and name, skipping comment, type and hint. Any other key, or
   an unknown layout, fails with -EINVAL. Without settings a handle gets layout "full" and key
   "default". */
SND_CTL_PLUGIN_DEFINE_FUNC(kelvano_test)
{
    snd_config_iterator_t i, next;
    const char *layout = "full", *key = "default", *cardname = "Kelvano Test Card";
    const struct elem_def *defs;
    struct handle *h;
    int err, slot;

    (void)root;
    snd_config_for_each(i, next, conf) {
        snd_config_t *n = snd_config_iterator_entry(i);
        const char *id;
        if (snd_config_get_id(n, &id) < 0)
            continue;
        if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint"))
            continue;
        if (!strcmp(id, "layout")) {
            snd_config_get_string(n, &layout);
            continue;
        }
        if (!strcmp(id, "key")) {
            snd_config_get_string(n, &key);
            continue;
        }
        if (!strcmp(id, "name")) {
            snd_config_get_string(n, &cardname);
            continue;
        }
        return -EINVAL;
    }
    if (!strcmp(layout, "full"))
        defs = layout_full;
    else if (!strcmp(layout, "enum"))
        defs = layout_enum;
    else if (!strcmp(layout, "mux"))
        defs = layout_mux;
    else if (!strcmp(layout, "playonly"))
        defs = layout_playonly;
    else
        return -EINVAL;

    /* Both pipe ends are nonblocking: the read end so draining ends on an empty pipe, and the
       write end so announce_to never blocks while holding the lock. */
    h = calloc(1, sizeof *h);
    if (!h)
        return -ENOMEM;
    if (pipe(h->fds) < 0) {
        free(h);
        return -errno;
    }
    fcntl(h->fds[0], F_SETFL, O_NONBLOCK);
    fcntl(h->fds[1], F_SETFL, O_NONBLOCK);
    /* The card and a free slot are found under one lock. A failed allocation or a card with all
       MAX_HANDLES slots taken both give -ENOMEM, after the pipe and the handle are released. */
    pthread_mutex_lock(&lock);
    h->card = find_card(key, defs);
    for (slot = 0; h->card && slot < MAX_HANDLES && h->card->handles[slot]; ++slot) {
    }
    if (!h->card || slot == MAX_HANDLES) {
        pthread_mutex_unlock(&lock);
        close(h->fds[0]);
        close(h->fds[1]);
        free(h);
        return -ENOMEM;
    }
    h->card->handles[slot] = h;
    pthread_mutex_unlock(&lock);

    /* The strings are cut to fit and stay terminated thanks to calloc. poll_fd is the pipe's read
       end, so poll wakes when another handle's write or a set_active queues an event. */
    h->ext.version = SND_CTL_EXT_VERSION;
    h->ext.card_idx = 0;
    strncpy(h->ext.id, "KelvanoTest", sizeof h->ext.id - 1);
    strncpy(h->ext.driver, "kelvano_test", sizeof h->ext.driver - 1);
    strncpy(h->ext.name, cardname, sizeof h->ext.name - 1);
    strncpy(h->ext.longname, cardname, sizeof h->ext.longname - 1);
    strncpy(h->ext.mixername, cardname, sizeof h->ext.mixername - 1);
    h->ext.poll_fd = h->fds[0];
    h->ext.callback = &callbacks;
    h->ext.private_data = h;

    /* On failure ext_close gives back the slot, the pipe and the handle. */
    err = snd_ctl_ext_create(&h->ext, name, mode);
    if (err < 0) {
        ext_close(&h->ext);
        return err;
    }
    *handlep = h->ext.handle;
    return 0;
}

/* Exports the open function under the name alsa-lib derives from the type "kelvano_test". */
SND_CTL_PLUGIN_SYMBOL(kelvano_test);
