"""A tiny read-only file system, served over the kernel's FUSE device without
any FUSE library, whose files fail to read past a chosen offset with EIO: a
source file that breaks part-way, as a failing disk or a dropped share does.
Needs root and /dev/fuse; FaultFs.available() tells whether it can run."""
import ctypes
import errno
import os
import stat
import struct
import threading

INIT, LOOKUP, FORGET, GETATTR, OPEN, READ, STATFS, RELEASE, FLUSH = 26, 1, 2, 3, 14, 15, 17, 18, 25
OPENDIR, READDIR, RELEASEDIR, ACCESS, INTERRUPT, DESTROY, BATCH_FORGET = 27, 28, 29, 34, 36, 38, 42
NO_REPLY = {FORGET, INTERRUPT, BATCH_FORGET}
IN_HEADER = struct.Struct("<IIQQIIII")
OUT_HEADER = struct.Struct("<IiQ")
ROOT = 1
DIRECT_IO = 1  # reads reach the server unchanged, at their offsets


def attr(node, size, mode):
    # ino, size, blocks, atime, mtime, ctime, their nanoseconds, mode, nlink,
    # uid, gid, rdev, blksize, flags
    return struct.pack("<QQQQQQIIIIIIIIII", node, size, (size + 511) // 512, 1700000000, 1700000000,
                       1700000000, 0, 0, 0, mode, 1, 0, 0, 0, 4096, 0)


class FaultFs:
    """files: name -> (bytes, offset from which reads fail or None)."""

    def __init__(self, mountpoint, files):
        self.mountpoint = mountpoint
        self.names = list(files)
        self.files = files
        self.fd = None
        self.thread = None

    @staticmethod
    def available():
        return os.geteuid() == 0 and os.path.exists("/dev/fuse")

    def node_of(self, name):
        return self.names.index(name) + 2

    def file_of(self, node):
        return self.files[self.names[node - 2]]

    def attributes(self, node):
        if node == ROOT:
            return attr(ROOT, 0, stat.S_IFDIR | 0o755)
        data, _ = self.file_of(node)
        return attr(node, len(data), stat.S_IFREG | 0o644)

    def answer(self, opcode, node, body):
        """The reply body, or a negative errno."""
        if opcode == INIT:
            major, minor = struct.unpack_from("<II", body)
            return struct.pack("<IIIIHHIIHHI28x", 7, min(minor, 31), 0, 0, 1, 1, 1 << 16, 1, 16, 0, 0)
        if opcode == LOOKUP:
            name = body.split(b"\0", 1)[0].decode()
            if node != ROOT or name not in self.files:
                return -errno.ENOENT
            child = self.node_of(name)
            return struct.pack("<QQQQII", child, 0, 0, 0, 0, 0) + self.attributes(child)
        if opcode == GETATTR:
            return struct.pack("<QII", 0, 0, 0) + self.attributes(node)
        if opcode in (OPEN, OPENDIR):
            return struct.pack("<QII", node, DIRECT_IO if opcode == OPEN else 0, 0)
        if opcode == READ:
            _, offset, size = struct.unpack_from("<QQI", body)
            data, fails_at = self.file_of(node)
            if fails_at is not None and offset + size > fails_at and offset < len(data):
                if offset >= fails_at:
                    return -errno.EIO
                size = fails_at - offset  # a short read up to the bad spot
            return data[offset:offset + size]
        if opcode == READDIR:
            _, offset, size = struct.unpack_from("<QQI", body)
            listing = [(ROOT, ".", 4), (ROOT, "..", 4)] + [(self.node_of(n), n, 8) for n in self.names]
            out = b""
            for index in range(offset, len(listing)):
                ino, name, kind = listing[index]
                encoded = name.encode()
                entry = struct.pack("<QQII", ino, index + 1, len(encoded), kind) + encoded
                entry += b"\0" * (-len(entry) % 8)
                if len(out) + len(entry) > size:
                    break
                out += entry
            return out
        if opcode == STATFS:
            return struct.pack("<QQQQQIII4x24x", 1000, 0, 0, 10, 0, 4096, 255, 4096)
        if opcode in (RELEASE, RELEASEDIR, FLUSH, ACCESS, DESTROY):
            return b""
        return -errno.ENOSYS

    def serve(self):
        while True:
            try:
                request = os.read(self.fd, (1 << 20) + 4096)
            except OSError as error:
                if error.errno == errno.EINTR or error.errno == errno.ENOENT:
                    continue
                return  # ENODEV: unmounted
            _, opcode, unique, node, *_ = IN_HEADER.unpack_from(request)
            if opcode in NO_REPLY:
                continue
            reply = self.answer(opcode, node, request[IN_HEADER.size:])
            if isinstance(reply, int):
                message = OUT_HEADER.pack(OUT_HEADER.size, reply, unique)
            else:
                message = OUT_HEADER.pack(OUT_HEADER.size + len(reply), 0, unique) + reply
            try:
                os.write(self.fd, message)
            except OSError:
                pass  # the request was interrupted meanwhile
            if opcode == DESTROY:
                return

    def __enter__(self):
        self.fd = os.open("/dev/fuse", os.O_RDWR)
        libc = ctypes.CDLL(None, use_errno=True)
        options = f"fd={self.fd},rootmode=40000,user_id=0,group_id=0,allow_other".encode()
        if libc.mount(b"faultfs", self.mountpoint.encode(), b"fuse", 0, options) != 0:
            error = ctypes.get_errno()
            os.close(self.fd)
            raise OSError(error, f"mount: {os.strerror(error)}")
        # The device answers reads only once it is mounted.
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *_):
        libc = ctypes.CDLL(None, use_errno=True)
        libc.umount2(self.mountpoint.encode(), 2)  # MNT_DETACH
        self.thread.join(timeout=10)
        os.close(self.fd)
