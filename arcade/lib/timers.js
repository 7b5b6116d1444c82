'use strict';
// Timers on the arcade clock. The clock runs with real time but the control
// API can move it, so every timer is kept as a due moment of arcade time and
// checked again whenever the clock moves (poke) as well as by one real
// timeout armed for the earliest due moment.
class ArcadeTimers {
  constructor(state) {
    this.state = state;
    this.timers = new Set();
    this.handle = null;
    this.running = false;
    this.current = null;
  }

  // The moment being run: inside a timer callback its due moment, so that
  // timers it sets count from there and one big clock move runs a whole
  // chain (tick, tick, …, time-out, drop) as if the time had passed.
  now() {
    return this.current ?? this.state.now();
  }

  after(delayMs, fn) {
    const timer = { due: this.now() + Math.max(0, delayMs), fn };
    this.timers.add(timer);
    this.arm();
    return timer;
  }

  cancel(timer) {
    if (timer && this.timers.delete(timer)) this.arm();
  }

  // Runs everything that is due, earliest first; a timer set by a callback
  // for a moment already past runs in the same pass.
  poke() {
    if (this.running) return;
    this.running = true;
    try {
      for (;;) {
        const now = this.state.now();
        let next = null;
        for (const t of this.timers) if (t.due <= now && (!next || t.due < next.due)) next = t;
        if (!next) break;
        this.timers.delete(next);
        this.current = next.due;
        try {
          next.fn();
        } catch (err) {
          process.stderr.write(`arcade: timer: ${err && err.stack}\n`);
        } finally {
          this.current = null;
        }
      }
    } finally {
      this.running = false;
    }
    this.arm();
  }

  arm() {
    if (this.handle) clearTimeout(this.handle);
    this.handle = null;
    if (this.running || this.timers.size === 0) return;
    let due = Infinity;
    for (const t of this.timers) due = Math.min(due, t.due);
    // Capped so a clock moved backwards does not leave a day-long timeout.
    const wait = Math.min(Math.max(0, due - this.state.now()), 60000);
    this.handle = setTimeout(() => this.poke(), wait);
    this.handle.unref();
  }

  clear() {
    this.timers.clear();
    this.arm();
  }
}

module.exports = { ArcadeTimers };
