#pragma once

// A local socket bound at a path: something that is neither a file nor a folder, as another
// account may leave it where a file is expected.

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

inline void MakeSocketAt(const QByteArray &APath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(APath.size()), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, APath.constData(), size_t(APath.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
}
